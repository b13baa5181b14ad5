#include "watchdog.h"

#include <windows.h>

#include <stdio.h>
#include <string.h>
#include <tlhelp32.h>
#include <wchar.h>

static HANDLE g_finished;
static HANDLE g_thread;
static char g_what[128];
static DWORD g_timeout_ms;
static DWORD g_starter_thread_id;

enum { EBP_CHAIN_FRAMES = 12 };

// "module+0xoffset" for a code address, or the bare address outside every module.
//
// To turn an offset into code: add the module's image base
// (i686-w64-mingw32-objdump -p <dll or exe> | grep ImageBase; the plug-in's is
// 0x6df00000 or so, a test program's 0x00400000), then
//   i686-w64-mingw32-addr2line -f -e <dll or exe> 0x<base + offset>
// gives the source line in a build with -g; in the Release build, which keeps its
// symbol table, the function is the last one at or below that address in
//   i686-w64-mingw32-nm -n -C <dll or exe>
void describe_address(DWORD address, char *text, size_t size)
{
    HMODULE module = NULL;
    char path[MAX_PATH];
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           (LPCSTR)(ULONG_PTR)address, &module) &&
        GetModuleFileNameA(module, path, sizeof path)) {
        const char *name = strrchr(path, '\\');
        snprintf(text, size, "%s+0x%lx", name ? name + 1 : path, (unsigned long)(address - (DWORD)(ULONG_PTR)module));
    } else {
        snprintf(text, size, "0x%08lx", (unsigned long)address);
    }
}

// Reads one word of this process's memory; false where nothing is mapped.
static bool read_word(DWORD address, DWORD *word)
{
    SIZE_T read = 0;
    return ReadProcessMemory(GetCurrentProcess(), (LPCVOID)(ULONG_PTR)address, word, sizeof *word, &read) &&
           read == sizeof *word;
}

// The description a thread was given (SetThreadDescription), looked up at run time:
// older systems lack the function.
static void print_description(HANDLE thread)
{
    typedef HRESULT(WINAPI * GetDescriptionFn)(HANDLE, PWSTR *);
    GetDescriptionFn get_description =
        (GetDescriptionFn)(void (*)())GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetThreadDescription");
    PWSTR description = NULL;
    if (get_description && SUCCEEDED(get_description(thread, &description)) && description) {
        if (description[0])
            fprintf(stderr, " \"%ls\"", description);
        LocalFree(description);
    }
}

// The instruction pointer, then the return addresses along the frame-pointer chain.
// Code built without frame pointers breaks the chain early; what is printed is still
// where the thread stood.
static void print_stack(const CONTEXT &context)
{
    char where[MAX_PATH + 32];
    describe_address(context.Eip, where, sizeof where);
    fprintf(stderr, "    at %s\n", where);
    DWORD frame = context.Ebp;
    for (int i = 0; i < EBP_CHAIN_FRAMES && frame != 0 && (frame & 3) == 0; ++i) {
        DWORD next, return_address;
        if (!read_word(frame, &next) || !read_word(frame + 4, &return_address) || return_address == 0)
            break;
        describe_address(return_address, where, sizeof where);
        fprintf(stderr, "    from %s\n", where);
        if (next <= frame)  // the stack grows down: a caller's frame lies above
            break;
        frame = next;
    }
}

static void print_thread(DWORD thread_id)
{
    HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_QUERY_INFORMATION |
                                   THREAD_QUERY_LIMITED_INFORMATION,
                               FALSE, thread_id);
    fprintf(stderr, "  thread %lu", (unsigned long)thread_id);
    if (thread_id == g_starter_thread_id)
        fprintf(stderr, " (started the watchdog)");
    if (!thread) {
        fprintf(stderr, ": cannot be opened, error %lu\n", (unsigned long)GetLastError());
        return;
    }
    print_description(thread);
    fprintf(stderr, "\n");
    if (SuspendThread(thread) == (DWORD)-1) {
        fprintf(stderr, "    cannot be suspended, error %lu\n", (unsigned long)GetLastError());
        CloseHandle(thread);
        return;
    }
    CONTEXT context;
    memset(&context, 0, sizeof context);
    context.ContextFlags = CONTEXT_CONTROL | CONTEXT_INTEGER;
    if (GetThreadContext(thread, &context))
        print_stack(context);
    else
        fprintf(stderr, "    no context, error %lu\n", (unsigned long)GetLastError());
    ResumeThread(thread);
    CloseHandle(thread);
}

// Every other thread of the process, each suspended while it is looked at. Best
// effort: the process ends right after this.
static void print_all_threads()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        fprintf(stderr, "watchdog: no thread list, error %lu\n", (unsigned long)GetLastError());
        return;
    }
    fprintf(stderr, "watchdog: where each thread was:\n");
    THREADENTRY32 entry = {sizeof entry};
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId() && entry.th32ThreadID != GetCurrentThreadId())
            print_thread(entry.th32ThreadID);
    CloseHandle(snapshot);
}

static DWORD WINAPI watch(LPVOID)
{
    if (WaitForSingleObject(g_finished, g_timeout_ms) == WAIT_TIMEOUT) {
        fprintf(stderr, "watchdog: %s did not finish in time\n", g_what);
        print_all_threads();
        fflush(stderr);
        TerminateProcess(GetCurrentProcess(), 3);
    }
    return 0;
}

void watchdog_start(int seconds, const char *what)
{
    watchdog_stop();
    snprintf(g_what, sizeof g_what, "%s", what);
    g_timeout_ms = (DWORD)seconds * 1000;
    g_starter_thread_id = GetCurrentThreadId();
    g_finished = CreateEventA(NULL, TRUE, FALSE, NULL);
    g_thread = CreateThread(NULL, 0, watch, NULL, 0, NULL);
}

void watchdog_stop()
{
    if (!g_thread)
        return;
    SetEvent(g_finished);
    WaitForSingleObject(g_thread, INFINITE);
    CloseHandle(g_thread);
    CloseHandle(g_finished);
    g_thread = g_finished = NULL;
}
