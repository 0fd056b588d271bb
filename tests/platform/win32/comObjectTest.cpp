// Reference counting of the objects behind the stand-ins' interfaces: counts, the last release and queries.
#include <gtest/gtest.h>

#include "platform/win32/comObject.h"

namespace {

const IID kOther = {0x12345678, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};

struct IThing : IUnknown {
    virtual int Value() = 0;
};
const IID kThing = {0x0badf00d, 0x3, 0x4, {8, 7, 6, 5, 4, 3, 2, 1}};

// Counts how often the last release ran instead of deleting, so that a second run shows.
class Thing final : public fennic::win32::ComObject<IThing> {
public:
    int Value() override { return 7; }
    int lastReleases = 0;

private:
    void* Find(REFIID riid) override
    {
        return riid == IID_IUnknown || riid == kThing ? static_cast<IThing*>(this) : nullptr;
    }
    void LastRelease() override { ++lastReleases; }
};

TEST(ComObject, CountsAndRunsTheLastReleaseOnceEvenWhenReleasedTooOften)
{
    Thing thing;
    EXPECT_EQ(thing.AddRef(), 2u);
    EXPECT_EQ(thing.Release(), 1u);
    EXPECT_EQ(thing.lastReleases, 0);
    EXPECT_EQ(thing.Release(), 0u);
    EXPECT_EQ(thing.lastReleases, 1);
    EXPECT_EQ(thing.Release(), 0u);  // one release too many
    EXPECT_EQ(thing.lastReleases, 1);
}

TEST(ComObject, QueriesGiveTheInterfaceWithAReferenceOrNothing)
{
    Thing thing;
    struct Case {
        const IID* iid;
        HRESULT result;
    };
    for (const Case& c : {Case{&IID_IUnknown, S_OK}, Case{&kThing, S_OK}, Case{&kOther, E_NOINTERFACE}}) {
        void* found = &thing;
        EXPECT_EQ(thing.QueryInterface(*c.iid, &found), c.result);
        if (c.result == S_OK) {
            ASSERT_EQ(found, static_cast<IThing*>(&thing));
            EXPECT_EQ(static_cast<IThing*>(found)->Value(), 7);
            EXPECT_EQ(thing.Release(), 1u);  // the query's reference
        } else {
            EXPECT_EQ(found, nullptr);
        }
    }
    EXPECT_EQ(thing.QueryInterface(kThing, nullptr), E_POINTER);
    EXPECT_EQ(thing.Release(), 0u);
    EXPECT_EQ(thing.lastReleases, 1);
}

}  // namespace
