#pragma once
// A fresh SQLite account set (gDbAdo) for the goods tests, with the error log of its program folder.
#include "../users/AccountEnv.h"

#include "core/mdlAccountDb.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <gtest/gtest.h>

namespace lwtest {

class GoodsEnv : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(env.ok()); }

    AccountEnv env;
};

} // namespace lwtest
