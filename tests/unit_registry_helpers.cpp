// The tests' registry helpers against the real registry: what they write is what
// they read back, and deleting removes the vendor key with everything below it.
#include "registry_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>

static bool key_exists(const char *path)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

TEST(RegistryHelpers, WrittenValuesReadBack)
{
    registry_delete_all();
    EXPECT_FALSE(registry_value_exists("Lorvane Framerate"));
    EXPECT_EQ(registry_dword("Lorvane Framerate"), 0xDEADBEEFu);
    EXPECT_TRUE(registry_value_names().empty());

    registry_write_dword("Lorvane Framerate", 7);
    const char path[] = "C:\\shots\0left over";
    registry_write_raw("Lorvane ScreenShot Path", REG_SZ, path, sizeof path);

    EXPECT_EQ(registry_dword("Lorvane Framerate"), 7u);
    StoredValue stored = registry_read("Lorvane ScreenShot Path");
    EXPECT_TRUE(stored.exists);
    EXPECT_EQ(stored.type, (DWORD)REG_SZ);
    EXPECT_EQ(stored.data.size(), sizeof path);
    EXPECT_EQ(registry_string("Lorvane ScreenShot Path"), "C:\\shots");
    std::vector<std::string> names = registry_value_names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Lorvane Framerate", "Lorvane ScreenShot Path"}));
}

TEST(RegistryHelpers, DeleteAllRemovesTheVendorTree)
{
    registry_write_dword("Lorvane Framerate", 1);
    HKEY nested;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Quellbrin\\Other\\Deeper", 0, NULL, 0, KEY_WRITE,
                              NULL, &nested, NULL), ERROR_SUCCESS);
    RegCloseKey(nested);

    registry_delete_all();
    EXPECT_FALSE(key_exists("Software\\Quellbrin"));
    registry_delete_all();  // nothing left to delete is not a failure
    EXPECT_FALSE(registry_value_exists("Lorvane Framerate"));
}
