// The link's tests need wxBase initialised (threads, mutexes), not a display.
#include <gtest/gtest.h>
#include <wx/init.h>

int main(int argc, char** argv)
{
    wxInitializer wx_base;
    if (!wx_base.IsOk())
        return 1;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
