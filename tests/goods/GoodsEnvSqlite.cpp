// The goods tests on an SQLite account set.
#include "GoodsEnv.h"

#include "../users/AccountEnv.h"

namespace lwtest {

struct GoodsEngine {
    AccountEnv account;
};

GoodsEnv::GoodsEnv() = default;
GoodsEnv::~GoodsEnv() = default;

void GoodsEnv::SetUp()
{
    engine = std::make_unique<GoodsEngine>();
    ASSERT_TRUE(engine->account.ok());
}

void GoodsEnv::TearDown()
{
    engine.reset();
}

} // namespace lwtest
