// Pairs that must close in the scope that opened them, closed by leaving it: on
// every return, also an early one. Each holds what it opened and cannot be copied.
// (The settings key has its own, settings/registry_store.h's SettingsKey, since a
// failed write closes it.)
#pragma once

#include <windows.h>

// An SRW lock held exclusively for the scope.
class ScopedExclusiveLock {
public:
    explicit ScopedExclusiveLock(SRWLOCK &lock) : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
    ~ScopedExclusiveLock() { ReleaseSRWLockExclusive(&lock_); }
    ScopedExclusiveLock(const ScopedExclusiveLock &) = delete;
    ScopedExclusiveLock &operator=(const ScopedExclusiveLock &) = delete;

private:
    SRWLOCK &lock_;
};

// A GDI object selected into a device context for the scope; what was selected
// before comes back at its end.
class ScopedSelect {
public:
    ScopedSelect(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~ScopedSelect()
    {
        if (previous_)
            SelectObject(dc_, previous_);
    }
    ScopedSelect(const ScopedSelect &) = delete;
    ScopedSelect &operator=(const ScopedSelect &) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// A window's device context for the scope (GetDC, then ReleaseDC); NULL when the
// system gave none, which the caller checks.
class ScopedWindowDC {
public:
    explicit ScopedWindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~ScopedWindowDC()
    {
        if (dc_)
            ReleaseDC(window_, dc_);
    }
    ScopedWindowDC(const ScopedWindowDC &) = delete;
    ScopedWindowDC &operator=(const ScopedWindowDC &) = delete;
    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// A registry key closed at the end of the scope; NULL holds none.
class ScopedRegKey {
public:
    explicit ScopedRegKey(HKEY key = NULL) : key_(key) {}
    ~ScopedRegKey()
    {
        if (key_)
            RegCloseKey(key_);
    }
    ScopedRegKey(const ScopedRegKey &) = delete;
    ScopedRegKey &operator=(const ScopedRegKey &) = delete;
    HKEY get() const { return key_; }

private:
    HKEY key_;
};
