// The support report: Windows version, processor figures and processor features.
#include "diagnostics/system_info.h"

#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

enum { INFO_TEXT_SIZE = 128, FEATURE_TEXT_WIDTH = 85, FEATURE_LINE_COUNT = 15 };

static const char SYSTEM_INFO_PATH[] = "c:\\Lorvane_Quellbrin\\SystemInfo";

struct ProcessorFeature {
    DWORD number;
    const char *text;
};

// In report order.
static const ProcessorFeature FEATURES[FEATURE_LINE_COUNT] = {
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

// Line 25, indexed by the architecture GetSystemInfo reports.
static const char *const ARCHITECTURE_TEXTS[] = {
    "Processor Architecture Intel", "Processor Architecture MIPS",
    "Processor Architecture Alpha", "Processor Architecture PPC",
    "Processor Architecture SHX", "Processor Architecture ARM",
    "Processor Architecture IA64", "Processor Architecture ALPHA64",
    "Processor Architecture MSIL", "Processor Architecture AMD64",
    "Processor Architecture IA32 on Win64"};

static const char *version_name()
{
    OSVERSIONINFOEXA version = {};
    version.dwOSVersionInfoSize = sizeof version;
#ifdef _MSC_VER
#pragma warning(suppress : 4996)
#endif
    if (!GetVersionExA((OSVERSIONINFOA *)&version))
        return "";
    bool workstation = version.wProductType == VER_NT_WORKSTATION;
    if (version.dwMajorVersion == 5) {
        switch (version.dwMinorVersion) {
        case 0: return "Windows 2000";
        case 1: return "Windows XP";
        case 2:
            if (version.wSuiteMask & 0x8000)
                return "Windows Home Server";
            return GetSystemMetrics(SM_SERVERR2) ? "Windows Server 2003 R2" : "Windows Server 2003";
        }
    } else if (version.dwMajorVersion == 6) {
        switch (version.dwMinorVersion) {
        case 0: return workstation ? "Windows Vista" : "Windows Server 2008";
        case 1: return workstation ? "Windows 7" : "Windows Server 2008 R2";
        case 2: return workstation ? "Windows 8" : "Windows Server 2012";
        default: return "Windows 8";
        }
    }
    return "";
}

static const char *edition_name()
{
    if (GetSystemMetrics(SM_MEDIACENTER))
        return "Media Center Edition";
    if (GetSystemMetrics(SM_STARTER))
        return "Starter Edition";
    if (GetSystemMetrics(SM_TABLETPC))
        return "Tablet Edition";
    return "None";
}

static const char *native_architecture_name(WORD architecture)
{
    switch (architecture) {
    case PROCESSOR_ARCHITECTURE_INTEL: return "x86";
    case PROCESSOR_ARCHITECTURE_IA64: return "Intel Itanium-based";
    case PROCESSOR_ARCHITECTURE_AMD64: return "x64 (AMD or Intel)";
    case PROCESSOR_ARCHITECTURE_UNKNOWN: return "Unknown architecture";
    }
    return "";
}

static const char *architecture_text(WORD architecture)
{
    if (architecture < sizeof ARCHITECTURE_TEXTS / sizeof ARCHITECTURE_TEXTS[0])
        return ARCHITECTURE_TEXTS[architecture];
    return "Unknown Processor Architecture";
}

static void write_text(HANDLE file, const char *text)
{
    DWORD written;
    WriteFile(file, text, (DWORD)strlen(text), &written, NULL);
}

static void write_line(HANDLE file, const char *label, const char *value)
{
    write_text(file, label);
    write_text(file, value);
    write_text(file, "\r\n");
}

int write_system_info()
{
    // Everything is gathered before the file exists, so that the file is open only
    // for the writes.
    char version[INFO_TEXT_SIZE];
    char edition[INFO_TEXT_SIZE];
    char processor[INFO_TEXT_SIZE];
    char min_address[INFO_TEXT_SIZE];
    char max_address[INFO_TEXT_SIZE];
    char processor_mask[INFO_TEXT_SIZE];
    char processor_count[INFO_TEXT_SIZE];
    char processor_level[INFO_TEXT_SIZE];
    char processor_revision[INFO_TEXT_SIZE];
    char features[FEATURE_LINE_COUNT][INFO_TEXT_SIZE];

    snprintf(version, sizeof version, "%s", version_name());
    snprintf(edition, sizeof edition, "%s", edition_name());

    SYSTEM_INFO native = {};
    GetNativeSystemInfo(&native);
    snprintf(processor, sizeof processor, "%s", native_architecture_name(native.wProcessorArchitecture));
    snprintf(min_address, sizeof min_address, "0X%08x", (unsigned)(uintptr_t)native.lpMinimumApplicationAddress);
    snprintf(max_address, sizeof max_address, "0X%08x", (unsigned)(uintptr_t)native.lpMaximumApplicationAddress);
    // A mask is a set of bits: shown unsigned, so that a full 32-processor mask does
    // not read as -1.
    snprintf(processor_mask, sizeof processor_mask, "%5u", (unsigned)native.dwActiveProcessorMask);
    snprintf(processor_count, sizeof processor_count, "%d", (int)native.dwNumberOfProcessors);
    snprintf(processor_level, sizeof processor_level, "%d", (int)native.wProcessorLevel);
    snprintf(processor_revision, sizeof processor_revision, "%d", (int)native.wProcessorRevision);

    for (int i = 0; i < FEATURE_LINE_COUNT; ++i)
        snprintf(features[i], sizeof features[i], "%-*s%s", (int)FEATURE_TEXT_WIDTH, FEATURES[i].text,
                 IsProcessorFeaturePresent(FEATURES[i].number) ? " X " : "");

    BOOL wow64 = FALSE;
    if (!IsWow64Process(GetCurrentProcess(), &wow64))
        wow64 = FALSE;

    HANDLE file = CreateFileA(SYSTEM_INFO_PATH, GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    SetFilePointer(file, 0, NULL, FILE_END);

    write_text(file, "Windows Version ");
    write_text(file, version);
    write_line(file, "", wow64 ? " 64 Bit" : " 32 Bit");
    write_line(file, "Additional Version Info ", edition);
    write_line(file, "Processor ", processor);
    write_line(file, "MinAppAddress ", min_address);
    write_line(file, "MaxAppAddress ", max_address);
    write_line(file, "ProcessorMask ", processor_mask);
    write_line(file, "NumbOfProcessor ", processor_count);
    write_line(file, "ProcessorLevel ", processor_level);
    write_line(file, "ProcessorRevision ", processor_revision);
    for (int i = 0; i < FEATURE_LINE_COUNT; ++i)
        write_line(file, "", features[i]);

    SYSTEM_INFO emulated = {};
    GetSystemInfo(&emulated);
    write_line(file, "", architecture_text(emulated.wProcessorArchitecture));

    CloseHandle(file);
    return 1;
}
