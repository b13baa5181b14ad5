// The settings as the host sees them: what start-up reads from and creates in the
// registry, what the save at StopPlug writes, and the boxes a broken value shows.
#include "plugin_fixture.h"
#include "system_text.h"

#include <string.h>

#include <string>

namespace {

struct StoredWord {
    const char *name;
    DWORD value;
};

// Every integer value a full read visits, with its default, spelled as stored.
const StoredWord READ_WORDS[] = {
    {"Lorvane Language", 1},
    {"Lorvane Color value red circle", 255},
    {"Lorvane Color value green circle", 0},
    {"Lorvane Color value blue circle", 0},
    {"Lorvane circle Diameter", 50},
    {"Lorvane Color value red crosshair", 255},
    {"Lorvane Color value green crosshair", 0},
    {"Lorvane Color value blue crosshair", 0},
    {"Lorvane Color value red rectangle", 0},
    {"Lorvane Color value green rectangle", 255},
    {"Lorvane Color value blue rectangle", 0},
    {"Lorvane Rectangle width", 20},
    {"Lorvane Rectangle height", 20},
    {"Lorvane Rectangle pen style", 0},
    {"Lorvane Rectangle On", 0},
    {"Lorvane Rectangle X size equals Y size", 0},
    {"Lorvane Offset X add", 0},
    {"Lorvane Offset Y add", 0},
    {"Lorvane Offset X sub", 0},
    {"Lorvane Offset Y sub", 0},
    {"Lorvane Show warning", 1},
    {"Lorvane show crosshair pos", 0},
    {"Lorvane Framerate", 1},
    {"Lorvane No system menu bar", 0},
    {"Lorvane corsshair centered", 1},
    {"Lorvane Crosshair gap", 10},
    {"Lorvane Wnd frame camera left", 20},
    {"Lorvane Wnd frame camera top", 40},
    {"Lorvane Wnd frame camera width", 640},
    {"Lorvane Wnd frame camera height", 550},
    {"Lorvane Wnd view left", 0},
    {"Lorvane Wnd view top", 0},
    {"Lorvane Wnd camera width", 640},
    {"Lorvane Wnd camera height", 480},
    {"Lorvane Crosshair wnd pos X", 0},
    {"Lorvane Crosshair wnd pos Y", 0},
    {"Lorvane Dlg controls wnd pos X", 0},
    {"Lorvane Dlg controls wnd pos Y", 0},
    {"Lorvane Show coords", 0},
    {"Lorvane Show distance", 0},
    {"Lorvane Show diff", 0},
    {"Lorvane Crosshair on", 1},
    {"Lorvane Circle on", 1},
    {"Lorvane Show pos of axis X", 0},
    {"Lorvane Show pos of axis Y", 0},
    {"Lorvane Show pos of axis Z", 0},
    {"Lorvane Show pos of axis A", 0},
    {"Lorvane Show pos of axis B", 0},
    {"Lorvane Show pos of axis C", 0},
    {"Lorvane Report Errors", 0},
    {"Set DRO to 0 after offsetting", 0},
    {"Set DRO to 0 at plugin termination", 0},
    {"Show button Move Offset on main window", 0},
    {"LPT interface used", 0},
    {"Terminate after offsetting", 0},
    {"Lorvane Show diff start point on", 0},
    {"Lorvane difference start pnt length", 20},
    {"Lorvane difference start pnt red", 250},
    {"Lorvane difference start pnt green", 250},
    {"Lorvane difference start pnt blue", 0},
    {"Lorvane difference start pnt pen style", 0},
    {"Diff unit system defined", 1},
    {"Lorvane Show distance of axis X", 0},
    {"Lorvane Show distance of axis Y", 0},
    {"Lorvane Show distance of axis Z", 0},
    {"Lorvane Show distance of axis A", 0},
    {"Lorvane Show distance of axis B", 0},
    {"Lorvane Show distance of axis C", 0},
    {"Lorvane Positions Wnd X", 10},
    {"Lorvane Positions Wnd Y", 10},
    {"Lorvane Font height", 14},
    {"Lorvane Font width", 7},
    {"Lorvane Font escapement", 0},
    {"Lorvane Font orientation", 0},
    {"Lorvane Font weight", 400},
    {"Lorvane Font italic", 0},
    {"Lorvane Font underline", 0},
    {"Lorvane Font strikeout", 0},
    {"Lorvane Font charset", 0},
    {"Lorvane Font out precision", 0},
    {"Lorvane Font clip precision", 0},
    {"Lorvane Font quality", 0},
    {"Lorvane Font pitch and family", 48},
    {"Camera Index", 0},
    {"Camera Resolution Index", 1},
    {"Camera Resolution Cnt", 0},
    {"Lorvane F speed", 10},
    {"Lorvane Remember window position", 1},
    {"Lorvane Camera on / off macro controlled", 0},
    {"Lorvane Keep focus on Mach3 after Cammera is startet by macro", 1},
    {"Lorvane LED nmb camera ON", 1102},
    {"Lorvane LED nmb camera OFF", 1103},
    {"Lorvane LED nmb camera toggle", 1104},
    {"Lorvane LED nmb ScreenShot", 1105},
    {"Lorvane DRO X Crosshair Screenshot", 0},
    {"Lorvane DRO Y Crosshair Screenshot", 0},
    {"Lorvane DRO Diameter", 30},
    {"Lorvane Crosshair Scroll X", 640},
    {"Lorvane Crosshair Scroll Y", 480},
    {"Lorvane Crosshair scrolling enabled", 0},
    {"Lorvane show crosshair pos centered", 0},
    {"Lorvane Crosshair broken", 0},
    {"Lorvane Iimage scalable", 0},
    {"Lorvane warning shown german", 0},
    {"Lorvane warning shown english", 0},
    {"Lorvane Move order X", 1},
    {"Lorvane Move order Y", 2},
};

// Values that no read loads: they must not appear in a fresh key.
const char *const NEVER_READ[] = {"Lorvane difference start pnt X", "Lorvane difference start pnt Y",
                                  "Lorvane Positions Wnd Width", "Lorvane Positions Wnd Height"};

const char *const WINDOW_VALUES[] = {
    "Lorvane Wnd frame camera left", "Lorvane Wnd frame camera top", "Lorvane Wnd frame camera width",
    "Lorvane Wnd frame camera height", "Lorvane Wnd view left", "Lorvane Wnd view top",
    "Lorvane Wnd camera width", "Lorvane Wnd camera height", "Lorvane Positions Wnd X",
    "Lorvane Positions Wnd Y", "Lorvane Crosshair wnd pos X", "Lorvane Crosshair wnd pos Y",
    "Lorvane Dlg controls wnd pos X", "Lorvane Dlg controls wnd pos Y",
};

void write_resolution(int index, DWORD width, DWORD height)
{
    registry_write_dword(("Camera Resolution" + std::to_string(index) + "X").c_str(), width);
    registry_write_dword(("Camera Resolution" + std::to_string(index) + "Y").c_str(), height);
}

class Settings : public PluginTest {
protected:
    // StopPlug runs the full save; the registry is looked at after it.
    void stop()
    {
        standin_stop_plugin();
        started_ = false;
    }
};

}  // namespace

TEST_F(Settings, StartUpFillsAnEmptyKeyWithEveryReadValue)
{
    start();
    EXPECT_TRUE(message_boxes_seen().empty());
    for (const StoredWord &word : READ_WORDS) {
        StoredValue stored = registry_read(word.name);
        ASSERT_TRUE(stored.exists) << word.name;
        EXPECT_EQ((DWORD)REG_DWORD, stored.type) << word.name;
        EXPECT_EQ(4u, stored.data.size()) << word.name;
        EXPECT_EQ(word.value, registry_dword(word.name)) << word.name;
    }
    const char *offsets[] = {"Lorvane Offset X", "Lorvane Offset Y"};
    for (const char *name : offsets) {
        StoredValue stored = registry_read(name);
        EXPECT_EQ((DWORD)REG_BINARY, stored.type) << name;
        EXPECT_EQ(std::vector<unsigned char>(8, 0), stored.data) << name;
    }
    // Created from the default: the text and zeros up to the whole buffer.
    StoredValue path = registry_read("Lorvane ScreenShot Path");
    EXPECT_EQ((DWORD)REG_SZ, path.type);
    EXPECT_EQ(260u, path.data.size());
    EXPECT_EQ("C:\\Lorvane_Quellbrin", registry_string("Lorvane ScreenShot Path"));
    StoredValue face = registry_read("Lorvane Font face name");
    EXPECT_EQ((DWORD)REG_SZ, face.type);
    EXPECT_EQ(129u, face.data.size());
    EXPECT_EQ("Arial", registry_string("Lorvane Font face name"));
    for (const char *name : NEVER_READ)
        EXPECT_FALSE(registry_value_exists(name)) << name;
    EXPECT_FALSE(registry_value_exists("Camera Resolution0X"));
    EXPECT_TRUE(standin_led(1103)) << "the camera-off LED of the default numbers";
}

TEST_F(Settings, SaveAtStopStoresThePathAsItsTextAndRaisedSizes)
{
    const char path[] = "D:\\Shots";
    registry_write_raw("Lorvane ScreenShot Path", REG_SZ, path, (DWORD)strlen(path));
    registry_write_dword("Lorvane Wnd camera width", 100);
    registry_write_dword("Lorvane Wnd frame camera height", 0xFFFFFFFF);
    start();
    stop();
    EXPECT_TRUE(message_boxes_seen().empty());
    EXPECT_EQ(path, registry_string("Lorvane ScreenShot Path"));
    EXPECT_EQ(registry_read("Lorvane ScreenShot Path").data.size(), strlen(path));
    EXPECT_EQ(200u, registry_dword("Lorvane Wnd camera width"));
    EXPECT_EQ(0xFFFFFFFFu, registry_dword("Lorvane Wnd frame camera height"));
}

class BrokenPathRead : public Settings {
protected:
    // A path too long for its 260 bytes, or exactly 260 and so without room for the
    // zero: every read of start-up stops at the path.
    void expect_start_up_reads_end_at_the_path(DWORD length, DWORD language, const char *caption)
    {
        std::string text(length, 'p');
        registry_write_raw("Lorvane ScreenShot Path", REG_SZ, text.data(), length);
        registry_write_dword("Lorvane Language", language);
        start();

        ASSERT_EQ(2u, message_boxes_seen().size()) << "InitControl and PostInitControl";
        for (const SeenMessageBox &box : message_boxes_seen()) {
            EXPECT_EQ(caption, box.caption);
            EXPECT_EQ(system_text(ERROR_MORE_DATA), box.text);
            EXPECT_EQ((UINT)MB_ICONERROR, box.icon);
            EXPECT_EQ((HWND)NULL, box.owner);
        }
        EXPECT_TRUE(registry_value_exists("Lorvane Font face name")) << "read before the path";
        const char *after_path[] = {"Lorvane DRO X Crosshair Screenshot", "Lorvane LED nmb camera OFF",
                                    "Lorvane Move order Y"};
        for (const char *name : after_path)
            EXPECT_FALSE(registry_value_exists(name)) << name;
        // The camera-off LED number was never loaded, so start-up could not light it.
        EXPECT_FALSE(standin_led(1103));
        EXPECT_EQ(text, registry_string("Lorvane ScreenShot Path")) << "the stored path is kept";
    }
};

TEST_F(BrokenPathRead, TooLongInEnglish)
{
    expect_start_up_reads_end_at_the_path(300, 1, "Lorvane ERROR");
}

TEST_F(BrokenPathRead, TooLongInGerman)
{
    expect_start_up_reads_end_at_the_path(300, 0, "Lorvane FEHLER");
}

TEST_F(BrokenPathRead, FillingTheWholeBufferWithoutZero)
{
    expect_start_up_reads_end_at_the_path(260, 1, "Lorvane ERROR");
}

TEST_F(Settings, WindowPositionsNotRememberedAreNeitherReadNorCreated)
{
    registry_write_dword("Lorvane Remember window position", 0);
    start();
    for (const char *name : WINDOW_VALUES)
        EXPECT_FALSE(registry_value_exists(name)) << name;
    stop();
    // The save writes the frame block from the live values, raised to 200 by the read.
    EXPECT_EQ(200u, registry_dword("Lorvane Wnd frame camera width"));
    EXPECT_EQ(200u, registry_dword("Lorvane Wnd camera height"));
    EXPECT_EQ(0u, registry_dword("Lorvane Wnd frame camera left"));
    EXPECT_FALSE(registry_value_exists("Lorvane Positions Wnd X"));
    EXPECT_FALSE(registry_value_exists("Lorvane Crosshair wnd pos X"));
    EXPECT_TRUE(message_boxes_seen().empty());
}

TEST_F(Settings, HiddenPositionsWindowLeavesItsStoredValuesAlone)
{
    const StoredWord values[] = {{"Lorvane Positions Wnd X", 1001}, {"Lorvane Positions Wnd Y", 1002},
                                 {"Lorvane Positions Wnd Width", 1003}, {"Lorvane Positions Wnd Height", 1004}};
    for (const StoredWord &value : values)
        registry_write_dword(value.name, value.value);
    start();
    stop();
    for (const StoredWord &value : values)
        EXPECT_EQ(value.value, registry_dword(value.name)) << value.name;
}

TEST_F(Settings, ResolutionIndexOutsideTheListIsKept)
{
    write_resolution(0, 320, 240);
    write_resolution(1, 800, 600);
    registry_write_dword("Camera Resolution Cnt", 2);
    registry_write_dword("Camera Resolution Index", 7);
    start();
    stop();
    EXPECT_TRUE(message_boxes_seen().empty());
    EXPECT_EQ(7u, registry_dword("Camera Resolution Index"));
    EXPECT_EQ(2u, registry_dword("Camera Resolution Cnt"));
    EXPECT_EQ(800u, registry_dword("Camera Resolution1X"));
}

TEST_F(Settings, MissingResolutionEntryIsReportedAndEndsTheRead)
{
    write_resolution(0, 320, 240);
    write_resolution(1, 800, 600);
    registry_write_dword("Camera Resolution2Y", 720);
    registry_write_dword("Camera Resolution Cnt", 3);
    start();
    ASSERT_EQ(2u, message_boxes_seen().size()) << "InitControl and PostInitControl";
    for (const SeenMessageBox &box : message_boxes_seen()) {
        EXPECT_EQ("Lorvane ERROR", box.caption);
        EXPECT_NE(std::string::npos, box.text.find("Camera Resolution2X")) << box.text;
        EXPECT_NE(std::string::npos, box.text.find("not found")) << box.text;
        EXPECT_EQ((UINT)MB_ICONERROR, box.icon);
    }
    EXPECT_FALSE(registry_value_exists("Camera Resolution2X")) << "list entries have no default";
    EXPECT_FALSE(registry_value_exists("Lorvane corsshair centered")) << "read after the list";
}
