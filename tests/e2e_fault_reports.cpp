// System calls that fail under the plug-in are reported as the plug-in reports
// errors (the system's text, captioned by the failed operation), not hidden. Where
// Wine can be made to fail a call for real, the test does so: a screenshot folder
// that is missing, a folder standing where the screenshot file goes, a settings key
// without write access (Wine's server checks a key's security descriptor when it is
// opened). The rest is made to fail through the library's import table.
#include "camera_fixture.h"
#include "import_patch.h"
#include "system_text.h"

#include <aclapi.h>
#include <sddl.h>

#include <string>

namespace {

const int LED_CAMERA_OFF = 1103, LED_SCREENSHOT = 1105;
const char FAULT_FOLDER[] = "C:\\Lorvane_Quellbrin\\fault_reports";

DWORD g_injected_error;
bool g_fail_readouts_only;

void *g_real_function;

HDC WINAPI failing_get_dc(HWND window)
{
    char name[32] = "";
    GetClassNameA(window, name, sizeof name);
    if (g_fail_readouts_only && lstrcmpA(name, "LorvanePositions") != 0)
        return ((decltype(&GetDC))g_real_function)(window);
    SetLastError(g_injected_error);
    return NULL;
}

BOOL WINAPI failing_write_file(HANDLE, LPCVOID, DWORD, LPDWORD written, LPOVERLAPPED)
{
    if (written)
        *written = 0;
    SetLastError(g_injected_error);
    return FALSE;
}

HANDLE WINAPI failing_create_event(LPSECURITY_ATTRIBUTES, BOOL, BOOL, LPCSTR)
{
    SetLastError(g_injected_error);
    return NULL;
}

HANDLE WINAPI failing_create_thread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD, LPDWORD)
{
    SetLastError(g_injected_error);
    return NULL;
}

HMENU WINAPI failing_create_popup_menu()
{
    SetLastError(g_injected_error);
    return NULL;
}

BOOL WINAPI failing_insert_menu(HMENU, UINT, UINT, UINT_PTR, LPCSTR)
{
    SetLastError(g_injected_error);
    return FALSE;
}

BOOL WINAPI failing_append_menu(HMENU, UINT, UINT_PTR, LPCSTR)
{
    SetLastError(g_injected_error);
    return FALSE;
}

HPEN WINAPI failing_create_pen(int, int, COLORREF)
{
    SetLastError(g_injected_error);
    return NULL;
}

HBRUSH WINAPI failing_create_solid_brush(COLORREF)
{
    SetLastError(g_injected_error);
    return NULL;
}

HFONT WINAPI failing_create_font(int, int, int, int, int, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                                 LPCSTR)
{
    SetLastError(g_injected_error);
    return NULL;
}

// Points the library's import of `function` at `replacement` for the life of the
// object, and back at the real function afterwards.
class InjectedFailure {
public:
    InjectedFailure(const char *dll, const char *function, void *replacement, DWORD error)
        : dll_(dll), function_(function)
    {
        g_injected_error = error;
        g_real_function = patch_import(standin_plugin_module(), dll, function, replacement);
        EXPECT_NE(g_real_function, nullptr) << "the library does not import " << function;
    }
    ~InjectedFailure()
    {
        if (g_real_function)
            patch_import(standin_plugin_module(), dll_, function_, g_real_function);
        g_real_function = nullptr;
    }
    InjectedFailure(const InjectedFailure &) = delete;
    InjectedFailure &operator=(const InjectedFailure &) = delete;

private:
    const char *dll_;
    const char *function_;
};

// The settings key with a security descriptor that refuses every write to everyone,
// for the life of the object; the key is writable again afterwards.
class KeyWithoutWriteAccess {
public:
    KeyWithoutWriteAccess() { set("D:P(D;;KW;;;WD)(A;;KR;;;WD)"); }
    ~KeyWithoutWriteAccess() { set("D:P(A;;KA;;;WD)"); }
    KeyWithoutWriteAccess(const KeyWithoutWriteAccess &) = delete;
    KeyWithoutWriteAccess &operator=(const KeyWithoutWriteAccess &) = delete;

private:
    static void set(const char *descriptor_text)
    {
        PSECURITY_DESCRIPTOR descriptor = NULL;
        ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(descriptor_text, SDDL_REVISION_1,
                                                                         &descriptor, NULL));
        HKEY key;
        // As the key's owner the test may always change its security descriptor.
        LONG status = RegOpenKeyExA(HKEY_CURRENT_USER, LORVANE_KEY, 0, WRITE_DAC, &key);
        if (status == ERROR_SUCCESS) {
            status = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor);
            RegCloseKey(key);
        }
        LocalFree(descriptor);
        ASSERT_EQ(status, ERROR_SUCCESS) << "cannot set the settings key's security";
    }
};

class FaultReportTest : public CameraTest {
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        CreateDirectoryA(FAULT_FOLDER, NULL);
    }

    // A screenshot asked for by the ScreenShot LED into `folder`, and two frames: the
    // first writes it, the update after it reports what went wrong.
    void take_screenshot_into(const std::string &folder)
    {
        registry_write_raw("Lorvane ScreenShot Path", REG_SZ, folder.c_str(), (DWORD)folder.size());
        ASSERT_NO_FATAL_FAILURE(start_camera());
        message_boxes_clear();
        standin_set_led(LED_SCREENSHOT, true);
        show_frames(2);
        EXPECT_FALSE(standin_led(LED_SCREENSHOT)) << "the request was taken";
    }

    // Exactly one box: the system's text for `code`, captioned `caption`.
    void expect_report(const std::string &caption, DWORD code, UINT icon)
    {
        ASSERT_EQ(message_boxes_seen().size(), 1u) << "expected the report \"" << caption << "\"";
        const SeenMessageBox &box = message_boxes_seen()[0];
        EXPECT_EQ(box.caption, caption);
        EXPECT_EQ(box.text, system_text(code));
        EXPECT_EQ(box.icon, icon);
        EXPECT_EQ(box.owner, (HWND)NULL);
        ++reported_;
    }

    int reported_ = 0;
};

}  // namespace

TEST_F(FaultReportTest, ScreenshotThatCannotBeWrittenIsReportedAndLeavesNoFile)
{
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    const std::string missing = std::string(FAULT_FOLDER) + "\\no such folder";
    const std::string folder = FAULT_FOLDER;
    const std::string file = folder + "\\PluginScreenshot.jpg";

    // A folder that is not there.
    ASSERT_NO_FATAL_FAILURE(take_screenshot_into(missing));
    expect_report("Screenshot: CreateFile " + missing + "\\PluginScreenshot.jpg", ERROR_PATH_NOT_FOUND, MB_ICONERROR);
    press_terminate();

    // A folder standing where the file goes.
    ASSERT_TRUE(CreateDirectoryA(file.c_str(), NULL));
    ASSERT_NO_FATAL_FAILURE(take_screenshot_into(folder));
    expect_report("Screenshot: CreateFile " + file, ERROR_ACCESS_DENIED, MB_ICONERROR);
    EXPECT_EQ(GetFileAttributesA(file.c_str()), (DWORD)FILE_ATTRIBUTE_DIRECTORY);
    ASSERT_TRUE(RemoveDirectoryA(file.c_str()));
    press_terminate();

    // A disk that is full: the cut-off file is deleted again.
    {
        InjectedFailure full_disk("kernel32.dll", "WriteFile", (void *)&failing_write_file, ERROR_DISK_FULL);
        ASSERT_NO_FATAL_FAILURE(take_screenshot_into(folder));
    }
    expect_report("Screenshot: WriteFile " + file, ERROR_DISK_FULL, MB_ICONERROR);
    EXPECT_EQ(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES);
    press_terminate();

    // And once it can be written, it is, without a word.
    ASSERT_NO_FATAL_FAILURE(take_screenshot_into(folder));
    EXPECT_TRUE(message_boxes_seen().empty());
    EXPECT_EQ(GetFileAttributesA(file.c_str()), (DWORD)FILE_ATTRIBUTE_ARCHIVE);
    press_terminate();
    DeleteFileA(file.c_str());
    printf("screenshot faults: injected 3, reported %d, failed screenshots left as files 0\n", reported_);
}

// Every full read and save opens the key first; each one that cannot says so.
TEST_F(FaultReportTest, SettingsKeyWithoutWriteAccessIsReportedAtEveryOpening)
{
    registry_write_dword("Lorvane warning shown english", 1);
    registry_write_dword("Lorvane warning shown german", 1);
    int openings = 0;
    {
        KeyWithoutWriteAccess locked;
        ASSERT_NO_FATAL_FAILURE(load(LORVANE_SYNTHETIC_DLL));
        ASSERT_NO_FATAL_FAILURE(start());   // the reads of InitControl and PostInitControl
        standin_stop_plugin();              // the saves of StopPlug and the close
        started_ = false;
        openings = (int)message_boxes_seen().size();
        EXPECT_GE(openings, 3);
        for (const SeenMessageBox &box : message_boxes_seen()) {
            EXPECT_TRUE(box.caption == "Lorvane ERROR" || box.caption == "Lorvane FEHLER") << box.caption;
            EXPECT_EQ(box.text, system_text(ERROR_ACCESS_DENIED));
            EXPECT_EQ(box.icon, (UINT)MB_ICONERROR);
            EXPECT_EQ(box.owner, (HWND)NULL);
        }
    }
    printf("settings key without write access: openings of the key refused and reported %d\n", openings);
}

TEST_F(FaultReportTest, DeviceContextsThatCannotBeHadAreReported)
{
    ASSERT_NO_FATAL_FAILURE(start_synthetic(320, 240));
    {
        // The image window's: the camera cannot show anything and does not start.
        InjectedFailure no_dc("user32.dll", "GetDC", (void *)&failing_get_dc, ERROR_NOT_ENOUGH_MEMORY);
        g_fail_readouts_only = false;
        standin_notify(0);
        standin_pump_messages();
    }
    expect_report("open_camera: GetDC", ERROR_NOT_ENOUGH_MEMORY, MB_ICONINFORMATION);
    EXPECT_EQ(camera_frame_window(), (HWND)NULL);
    EXPECT_TRUE(standin_led(LED_CAMERA_OFF));

    {
        // The readout windows': the camera runs, the rows stay empty, and it is said.
        InjectedFailure no_dc("user32.dll", "GetDC", (void *)&failing_get_dc, ERROR_NOT_ENOUGH_MEMORY);
        g_fail_readouts_only = true;
        message_boxes_clear();
        ASSERT_NO_FATAL_FAILURE(start_camera());
    }
    ASSERT_EQ(message_boxes_seen().size(), 2u);
    EXPECT_EQ(message_boxes_seen()[0].caption, "create_display_pos_diff: GetDC");
    EXPECT_EQ(message_boxes_seen()[1].caption, "create_display_crosshair_pos: GetDC");
    EXPECT_EQ(message_boxes_seen()[1].text, system_text(ERROR_NOT_ENOUGH_MEMORY));
    reported_ += 2;
    show_frames(2);
    EXPECT_GE(shown_frame_number(240), 1) << "the camera runs";
    press_terminate();
    printf("device context faults: injected 3, reported %d\n", reported_);
}

// Each of start-up's system calls that fails is said. A failed CreateEvent or
// CreateThread ends the start-up (no frames, the LEDs untouched) and StopPlug still
// ends the plug-in cleanly; without a menu item, a pen or a font it goes on.
TEST_F(FaultReportTest, StartUpFaultsAreReported)
{
    struct Case {
        const char *dll;
        const char *function;
        void *replacement;
        const char *caption;
        bool ends_start_up;
    } const cases[] = {
        {"kernel32.dll", "CreateEventA", (void *)&failing_create_event, "CreateEvent", true},
        {"kernel32.dll", "CreateThread", (void *)&failing_create_thread, "CreateThread", true},
        {"user32.dll", "CreatePopupMenu", (void *)&failing_create_popup_menu, "PostInitControl: CreatePopupMenu",
         false},
        {"user32.dll", "InsertMenuA", (void *)&failing_insert_menu, "PostInitControl: InsertMenu", false},
        {"user32.dll", "AppendMenuA", (void *)&failing_append_menu, "PostInitControl: AppendMenu", false},
        {"gdi32.dll", "CreatePen", (void *)&failing_create_pen, "create_overlay_pens: CreatePen", false},
        {"gdi32.dll", "CreateSolidBrush", (void *)&failing_create_solid_brush,
         "create_overlay_pens: CreateSolidBrush", false},
        {"gdi32.dll", "CreateFontA", (void *)&failing_create_font, "create_fonts: CreateFont", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.function);
        registry_write_dword("Lorvane warning shown english", 1);
        ASSERT_NO_FATAL_FAILURE(load(LORVANE_SYNTHETIC_DLL));
        message_boxes_clear();
        int led_writes = standin_led_writes(LED_CAMERA_OFF);
        {
            InjectedFailure failing(c.dll, c.function, c.replacement, ERROR_NOT_ENOUGH_MEMORY);
            ASSERT_NO_FATAL_FAILURE(start());
        }
        expect_report(c.caption, ERROR_NOT_ENOUGH_MEMORY, MB_ICONINFORMATION);
        EXPECT_EQ(standin_led_writes(LED_CAMERA_OFF) == led_writes, c.ends_start_up)
            << "the camera-off LEDs are the start-up's last step";
        run_updates(3, 5);
        standin_stop_plugin();
        started_ = false;
        standin_unload_plugin();
        loaded_ = false;
        standin_destroy_main_window();
    }
    printf("start-up faults: injected %d, reported %d\n", (int)(sizeof cases / sizeof cases[0]), reported_);
}
