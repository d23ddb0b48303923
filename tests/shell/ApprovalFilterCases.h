#pragma once
// The rows of the approval table and what each user's approval lists show, shared by the single-user test
// of the dispatcher and its server twin: names that are parts of other names, a quote in a name, empty
// approver lists and rows below the top level.
namespace lwtest {

struct ApprovalRow {
    int id;
    const char *nextAuthMan; // nullptr: NULL
    const char *billMan;
    const char *authEdManList; // nullptr: NULL
    int parentId;
};

inline constexpr ApprovalRow kApprovalRows[] = {
    {1, "张三,李四,", "李四", "", 0},
    {2, "张三丰,", "张三", "张三丰,王五,", 0},
    {3, "O'Neil,", "O'Neil", "李四,O'Neil,", 0},
    {4, "张三,", "张三", "张三,", 7}, // not a top-level row
    {5, nullptr, "王五", nullptr, 0},
};

struct ApprovalCase {
    const char *user;
    int id;          // 1431 waiting for me, 1434 made by me, 1435 approved by me
    const char *ids; // the rows the list shows, in order
    int state;       // the approval state the list is given
};

inline constexpr ApprovalCase kApprovalCases[] = {
    {"张三", 1431, "1", 1},   {"张三丰", 1431, "2", 1}, {"O'Neil", 1431, "3", 1}, {"王五", 1431, "", 1},
    {"张三", 1434, "2", 0},   {"O'Neil", 1434, "3", 0}, {"张三", 1435, "", 0},    {"张三丰", 1435, "2", 0},
    {"O'Neil", 1435, "3", 0}, {"王五", 1435, "2", 0},
};

// The list kind of each id, as the dispatcher passes it to its condition.
inline constexpr int approvalKind(int id)
{
    return id == 1431 ? 0 : id == 1434 ? 1 : 2;
}

} // namespace lwtest
