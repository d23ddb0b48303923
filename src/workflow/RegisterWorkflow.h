#pragma once
// What the approval workflow plugs in: the record editor's hand-over of a submission or decision to the
// one decision procedure (mdlDoc::SaveAuthInfoOne). Called once by registerSubsystems() before the main
// window loads; the automatic jobs and the payroll wizard register themselves beside it
// (registerWorkflowJobs).
// Threading: UI thread, at start-up. Errors: none; the hand-over reports each decision's outcome.
namespace mdlSystem {
void registerWorkflow();
}
