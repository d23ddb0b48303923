#pragma once
// The automatic jobs and the payroll wizard in the registry: the record browsers' job commands, the main
// window's monthly scrapping and the month-end wizard of the command panels.
namespace mdlSystem {
void registerWorkflowJobs();
}
