// The system information file as support would read it.
#include <gtest/gtest.h>

#include "diagnostics/system_info.h"

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char FOLDER[] = "c:\\Lorvane_Quellbrin";
const char FILE_PATH[] = "c:\\Lorvane_Quellbrin\\SystemInfo";
const char FOLDER_ASIDE[] = "c:\\Lorvane_Quellbrin.aside";

std::string read_whole_file(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool file_exists(const char *path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// Splits at CR LF; a lone CR or LF stays inside its line, where the tests see it.
std::vector<std::string> crlf_lines(const std::string &content, bool *ends_with_crlf)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at; (at = content.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(content.substr(start, at - start));
    *ends_with_crlf = start == content.size();
    if (!*ends_with_crlf)
        lines.push_back(content.substr(start));
    return lines;
}

bool starts_with(const std::string &text, const std::string &prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

struct FeatureLine {
    DWORD number;
    const char *text;
};

const FeatureLine FEATURE_LINES[15] = {
    {PF_3DNOW_INSTRUCTIONS_AVAILABLE, "The 3D-Now instruction set is available"},
    {PF_CHANNELS_ENABLED, "The processor channels are enabled"},
    {PF_COMPARE_EXCHANGE_DOUBLE, "The atomic compare and exchange operation (cmpxchg) is available"},
    {PF_COMPARE_EXCHANGE128, "The atomic compare and exchange 128-bit operation (cmpxchg16b) is available"},
    {PF_COMPARE64_EXCHANGE128, "The atomic compare 64 and exchange 128-bit operation (cmp8xchg16) is available"},
    {PF_FLOATING_POINT_EMULATED, "Floating-point operations are emulated using a software emulator"},
    {PF_FLOATING_POINT_PRECISION_ERRATA, "On a Pentium, a floating-point precision error can occur in rare circumstances"},
    {PF_MMX_INSTRUCTIONS_AVAILABLE, "The MMX instruction set is available"},
    {PF_NX_ENABLED, "Data execution prevention is enabled"},
    {PF_PAE_ENABLED, "The processor is PAE-enabled. For more information, see Physical Address Extension"},
    {PF_RDTSC_INSTRUCTION_AVAILABLE, "The RDTSC instruction is available"},
    {PF_SSE3_INSTRUCTIONS_AVAILABLE, "The SSE3 instruction set is available"},
    {PF_XMMI_INSTRUCTIONS_AVAILABLE, "The SSE instruction set is available"},
    {PF_XMMI64_INSTRUCTIONS_AVAILABLE, "The SSE2 instruction set is available"},
    {PF_XSAVE_ENABLED, "The processor implements the XSAVE and XRSTOR instructions"},
};

std::string expected_line_25()
{
    static const char *const texts[] = {
        "Processor Architecture Intel", "Processor Architecture MIPS", "Processor Architecture Alpha",
        "Processor Architecture PPC", "Processor Architecture SHX", "Processor Architecture ARM",
        "Processor Architecture IA64", "Processor Architecture ALPHA64", "Processor Architecture MSIL",
        "Processor Architecture AMD64", "Processor Architecture IA32 on Win64"};
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.wProcessorArchitecture < 11 ? texts[info.wProcessorArchitecture] : "Unknown Processor Architecture";
}

std::string hex_address(const void *address)
{
    char text[32];
    snprintf(text, sizeof text, "0X%08x", (unsigned)(uintptr_t)address);
    return text;
}

class SystemInfoFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A run that died with the folder moved aside gives it back first.
        if (file_exists(FOLDER_ASIDE) && !file_exists(FOLDER))
            MoveFileA(FOLDER_ASIDE, FOLDER);
        created_folder_ = CreateDirectoryA(FOLDER, NULL) != 0;
        DeleteFileA(FILE_PATH);
    }
    void TearDown() override
    {
        DeleteFileA(FILE_PATH);
        if (moved_aside_)
            MoveFileA(FOLDER_ASIDE, FOLDER);
        if (created_folder_)
            RemoveDirectoryA(FOLDER);
    }
    bool created_folder_ = false;
    bool moved_aside_ = false;
};

TEST_F(SystemInfoFile, HoldsTwentyFiveLabelledLines)
{
    // An older, longer report must not survive behind the new one.
    {
        std::ofstream old(FILE_PATH, std::ios::binary);
        old << std::string(8000, 'x');
    }
    EXPECT_EQ(1, write_system_info());

    std::string content = read_whole_file(FILE_PATH);
    bool ends_with_crlf = false;
    std::vector<std::string> lines = crlf_lines(content, &ends_with_crlf);
    EXPECT_TRUE(ends_with_crlf);
    ASSERT_EQ(25u, lines.size()) << content;
    for (const std::string &line : lines)
        EXPECT_EQ(std::string::npos, line.find_first_of("\r\n")) << line;

    BOOL wow64 = FALSE;
    IsWow64Process(GetCurrentProcess(), &wow64);
    std::string bitness = wow64 ? " 64 Bit" : " 32 Bit";
    EXPECT_TRUE(starts_with(lines[0], "Windows Version ")) << lines[0];
    ASSERT_GE(lines[0].size(), bitness.size());
    EXPECT_EQ(bitness, lines[0].substr(lines[0].size() - bitness.size())) << lines[0];

    EXPECT_TRUE(lines[1] == "Additional Version Info None" || lines[1] == "Additional Version Info Media Center Edition" ||
                lines[1] == "Additional Version Info Starter Edition" ||
                lines[1] == "Additional Version Info Tablet Edition")
        << lines[1];

    SYSTEM_INFO native;
    GetNativeSystemInfo(&native);
    const char *architecture = native.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_INTEL ? "x86"
                               : native.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ? "x64 (AMD or Intel)"
                                                                                              : "";
    EXPECT_EQ(std::string("Processor ") + architecture, lines[2]);
    EXPECT_EQ("MinAppAddress " + hex_address(native.lpMinimumApplicationAddress), lines[3]);
    EXPECT_EQ("MaxAppAddress " + hex_address(native.lpMaximumApplicationAddress), lines[4]);
    char mask[32];
    snprintf(mask, sizeof mask, "%5u", (unsigned)native.dwActiveProcessorMask);
    EXPECT_EQ(std::string("ProcessorMask ") + mask, lines[5]);
    EXPECT_EQ("NumbOfProcessor " + std::to_string(native.dwNumberOfProcessors), lines[6]);
    EXPECT_EQ("ProcessorLevel " + std::to_string(native.wProcessorLevel), lines[7]);
    EXPECT_EQ("ProcessorRevision " + std::to_string(native.wProcessorRevision), lines[8]);

    for (int i = 0; i < 15; ++i) {
        const std::string &line = lines[9 + i];
        std::string padded = FEATURE_LINES[i].text;
        padded.resize(85, ' ');
        bool present = IsProcessorFeaturePresent(FEATURE_LINES[i].number) != 0;
        EXPECT_EQ(present ? padded + " X " : padded, line) << "line " << 10 + i;
    }

    EXPECT_EQ(expected_line_25(), lines[24]);
}

// Wine answers the version query as the Windows it imitates; the name must follow.
TEST_F(SystemInfoFile, NamesTheWindowsVersion)
{
    OSVERSIONINFOEXA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    ASSERT_TRUE(GetVersionExA((OSVERSIONINFOA *)&version));
    if (version.dwMajorVersion != 6 || version.dwMinorVersion != 1 || version.wProductType != VER_NT_WORKSTATION)
        GTEST_SKIP() << "this prefix does not imitate Windows 7";
    write_system_info();
    std::string content = read_whole_file(FILE_PATH);
    EXPECT_TRUE(starts_with(content, "Windows Version Windows 7 32 Bit\r\n") ||
                starts_with(content, "Windows Version Windows 7 64 Bit\r\n"))
        << content.substr(0, content.find('\r'));
}

TEST_F(SystemInfoFile, MissingFolderGivesNoFile)
{
    if (!created_folder_) {
        ASSERT_TRUE(MoveFileA(FOLDER, FOLDER_ASIDE)) << "folder could not be moved aside";
        moved_aside_ = true;
    } else {
        ASSERT_TRUE(RemoveDirectoryA(FOLDER));
        created_folder_ = false;
    }
    EXPECT_EQ(1, write_system_info());
    EXPECT_FALSE(file_exists(FILE_PATH));
    EXPECT_FALSE(file_exists(FOLDER));
}

}  // namespace
