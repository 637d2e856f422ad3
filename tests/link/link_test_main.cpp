// The link's tests need wxBase initialised (threads, mutexes), not a display,
// and no settings file but their own.
#include <gtest/gtest.h>
#include <wx/init.h>

#include "scratch_config.h"

int main(int argc, char** argv)
{
    ScratchConfig config;
    wxInitializer wx_base;
    if (!wx_base.IsOk())
        return 1;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
