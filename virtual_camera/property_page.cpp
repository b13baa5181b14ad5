#include "property_page.h"

#include <dshow.h>
#include <ocidl.h>
#include <olectl.h>
#include <stdio.h>

#include <new>

#include "camera_controls.h"
#include "capture_filter.h"

const CLSID CLSID_VIRTUAL_CAMERA_PAGE = {0x6f1d2a47, 0x3b8c, 0x4e21, {0x9a, 0x5d, 0x0c, 0x7e, 0x4b, 0x19, 0xd2, 0xf3}};

namespace {

const SIZE PAGE_SIZE = {260, 140};
// The static control that shows the values, within the page's window.
const int VALUES_ID = 100;

struct CameraPage final : IPropertyPage {
    LONG references = 1;
    IPropertyPageSite *site = NULL;
    IAMCameraControl *camera_control = NULL;
    IAMVideoProcAmp *proc_amp = NULL;
    HWND window = NULL;

    void forget_objects()
    {
        if (camera_control)
            camera_control->Release();
        if (proc_amp)
            proc_amp->Release();
        camera_control = NULL;
        proc_amp = NULL;
    }

    // One line per setting: its name, its value and whether it is set automatically.
    void describe(char *text, size_t size)
    {
        text[0] = '\0';
        size_t used = 0;
        for (int control = 0; control < VIRTUAL_CONTROL_COUNT && used < size; ++control) {
            const VirtualControlRange &range = VIRTUAL_CONTROLS[control];
            long value = 0, flags = 0;
            HRESULT hr = range.interface_kind == VIRTUAL_CAMERA_CONTROL
                             ? (camera_control ? camera_control->Get(range.property, &value, &flags) : E_NOINTERFACE)
                             : (proc_amp ? proc_amp->Get(range.property, &value, &flags) : E_NOINTERFACE);
            int length = SUCCEEDED(hr) ? snprintf(text + used, size - used, "%s: %ld%s\r\n", range.name, value,
                                                  (flags & CameraControl_Flags_Auto) ? " (auto)" : "")
                                       : snprintf(text + used, size - used, "%s: -\r\n", range.name);
            if (length < 0)
                break;
            used += (size_t)length;
        }
    }

    STDMETHODIMP QueryInterface(REFIID iid, void **object) override
    {
        if (!object)
            return E_POINTER;
        if (iid != IID_IUnknown && iid != IID_IPropertyPage) {
            *object = NULL;
            return E_NOINTERFACE;
        }
        *object = static_cast<IPropertyPage *>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)InterlockedIncrement(&references); }
    STDMETHODIMP_(ULONG) Release() override
    {
        LONG left = InterlockedDecrement(&references);
        if (left == 0) {
            if (window)
                DestroyWindow(window);
            forget_objects();
            if (site)
                site->Release();
            delete this;
            InterlockedDecrement(&g_live_objects);
        }
        return (ULONG)left;
    }
    STDMETHODIMP SetPageSite(IPropertyPageSite *new_site) override
    {
        if (new_site)
            new_site->AddRef();
        if (site)
            site->Release();
        site = new_site;
        return S_OK;
    }
    STDMETHODIMP Activate(HWND parent, LPCRECT rect, BOOL) override
    {
        if (!rect)
            return E_POINTER;
        char text[512];
        describe(text, sizeof text);
        window = CreateWindowExA(WS_EX_CONTROLPARENT, "STATIC", text, WS_CHILD | SS_LEFT, rect->left, rect->top,
                                 rect->right - rect->left, rect->bottom - rect->top, parent, (HMENU)(INT_PTR)VALUES_ID,
                                 NULL, NULL);
        if (!window)
            return HRESULT_FROM_WIN32(GetLastError());
        SendMessageA(window, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), FALSE);
        return S_OK;
    }
    STDMETHODIMP Deactivate() override
    {
        if (window)
            DestroyWindow(window);
        window = NULL;
        return S_OK;
    }
    STDMETHODIMP GetPageInfo(PROPPAGEINFO *info) override
    {
        if (!info)
            return E_POINTER;
        static const WCHAR title[] = L"Camera";
        info->cb = sizeof *info;
        info->pszTitle = (LPOLESTR)CoTaskMemAlloc(sizeof title);
        if (!info->pszTitle)
            return E_OUTOFMEMORY;
        memcpy(info->pszTitle, title, sizeof title);
        info->size = PAGE_SIZE;
        info->pszDocString = NULL;
        info->pszHelpFile = NULL;
        info->dwHelpContext = 0;
        return S_OK;
    }
    STDMETHODIMP SetObjects(ULONG count, IUnknown **objects) override
    {
        forget_objects();
        if (count == 0)
            return S_OK;
        if (!objects || !objects[0])
            return E_POINTER;
        objects[0]->QueryInterface(IID_IAMCameraControl, (void **)&camera_control);
        objects[0]->QueryInterface(IID_IAMVideoProcAmp, (void **)&proc_amp);
        return camera_control || proc_amp ? S_OK : E_NOINTERFACE;
    }
    STDMETHODIMP Show(UINT command) override
    {
        if (window)
            ShowWindow(window, command);
        return S_OK;
    }
    STDMETHODIMP Move(LPCRECT rect) override
    {
        if (!rect)
            return E_POINTER;
        if (window)
            MoveWindow(window, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
        return S_OK;
    }
    STDMETHODIMP IsPageDirty() override { return S_FALSE; }
    STDMETHODIMP Apply() override { return S_OK; }
    STDMETHODIMP Help(LPCOLESTR) override { return E_NOTIMPL; }
    STDMETHODIMP TranslateAccelerator(MSG *) override { return S_FALSE; }
};

} // namespace

HRESULT create_property_page(REFIID iid, void **object)
{
    CameraPage *page = new (std::nothrow) CameraPage();
    if (!page)
        return E_OUTOFMEMORY;
    InterlockedIncrement(&g_live_objects);
    HRESULT hr = page->QueryInterface(iid, object);
    page->Release();
    return hr;
}
