#include "capture/property_frame.h"

#include <commctrl.h>
#include <olectl.h>
#include <prsht.h>

#include <new>

namespace {

// The site each page reports to: it marks the sheet changed when a page says it is
// dirty, so that "Apply" becomes available.
struct PageSite final : IPropertyPageSite {
    LONG references = 1;
    HWND page_window = NULL;

    STDMETHODIMP QueryInterface(REFIID iid, void **object) override
    {
        if (!object)
            return E_POINTER;
        if (iid != IID_IUnknown && iid != IID_IPropertyPageSite) {
            *object = NULL;
            return E_NOINTERFACE;
        }
        *object = static_cast<IPropertyPageSite *>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)InterlockedIncrement(&references); }
    STDMETHODIMP_(ULONG) Release() override
    {
        LONG left = InterlockedDecrement(&references);
        if (left == 0)
            delete this;
        return (ULONG)left;
    }
    STDMETHODIMP OnStatusChange(DWORD flags) override
    {
        if ((flags & PROPPAGESTATUS_DIRTY) && page_window)
            PropSheet_Changed(GetParent(page_window), page_window);
        return S_OK;
    }
    STDMETHODIMP GetLocaleID(LCID *locale) override
    {
        if (!locale)
            return E_POINTER;
        *locale = GetUserDefaultLCID();
        return S_OK;
    }
    STDMETHODIMP GetPageContainer(IUnknown **container) override
    {
        if (container)
            *container = NULL;
        return E_NOTIMPL;
    }
    STDMETHODIMP TranslateAccelerator(MSG *) override { return E_NOTIMPL; }
};

struct HostedPage {
    IPropertyPage *page;
    PageSite *site;
    PROPPAGEINFO info;
    // An empty child dialog of the page's size, in which the page puts its window.
    struct {
        DLGTEMPLATE header;
        WORD menu, window_class, title;
    } blank;
};

HostedPage *page_of(HWND dialog)
{
    return (HostedPage *)GetWindowLongPtrA(dialog, DWLP_USER);
}

INT_PTR CALLBACK hosted_page_proc(HWND dialog, UINT message, WPARAM, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG: {
        HostedPage *hosted = (HostedPage *)((const PROPSHEETPAGEW *)lparam)->lParam;
        SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)hosted);
        hosted->site->page_window = dialog;
        RECT client;
        GetClientRect(dialog, &client);
        if (SUCCEEDED(hosted->page->Activate(dialog, &client, TRUE)))
            hosted->page->Show(SW_SHOW);
        return TRUE;
    }
    case WM_NOTIFY: {
        HostedPage *hosted = page_of(dialog);
        if (hosted && ((const NMHDR *)lparam)->code == PSN_APPLY) {
            bool applied = hosted->page->IsPageDirty() != S_OK || SUCCEEDED(hosted->page->Apply());
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT, applied ? PSNRET_NOERROR : PSNRET_INVALID);
            return TRUE;
        }
        return FALSE;
    }
    case WM_DESTROY:
        if (HostedPage *hosted = page_of(dialog)) {
            hosted->page->Deactivate();
            hosted->site->page_window = NULL;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// The page of `page_id` for `object`, ready to be added to the sheet; false when it
// cannot be made.
bool make_page(const GUID &page_id, IUnknown *object, HostedPage *hosted)
{
    *hosted = HostedPage();
    if (FAILED(CoCreateInstance(page_id, NULL, CLSCTX_INPROC_SERVER, IID_IPropertyPage, (void **)&hosted->page)))
        return false;
    hosted->site = new (std::nothrow) PageSite();
    hosted->info.cb = sizeof hosted->info;
    if (!hosted->site || FAILED(hosted->page->SetPageSite(hosted->site)) ||
        FAILED(hosted->page->SetObjects(1, &object)) || FAILED(hosted->page->GetPageInfo(&hosted->info)))
        return false;
    LONG base = GetDialogBaseUnits();
    hosted->blank.header.style = WS_CHILD | DS_CONTROL | DS_3DLOOK;
    hosted->blank.header.cx = (short)MulDiv(hosted->info.size.cx, 4, LOWORD(base));
    hosted->blank.header.cy = (short)MulDiv(hosted->info.size.cy, 8, HIWORD(base));
    return true;
}

void release_page(HostedPage *hosted)
{
    if (hosted->page) {
        hosted->page->SetObjects(0, NULL);
        hosted->page->SetPageSite(NULL);
        hosted->page->Release();
    }
    if (hosted->site)
        hosted->site->Release();
    CoTaskMemFree(hosted->info.pszTitle);
    CoTaskMemFree(hosted->info.pszDocString);
    CoTaskMemFree(hosted->info.pszHelpFile);
    *hosted = HostedPage();
}

} // namespace

HRESULT show_property_frame(HWND owner, const WCHAR *caption, IUnknown *object, const CAUUID &page_ids)
{
    if (!object || page_ids.cElems == 0 || !page_ids.pElems)
        return E_INVALIDARG;
    HostedPage *hosted = new (std::nothrow) HostedPage[page_ids.cElems];
    HPROPSHEETPAGE *sheet_pages = new (std::nothrow) HPROPSHEETPAGE[page_ids.cElems];
    HRESULT result = E_OUTOFMEMORY;
    if (hosted && sheet_pages) {
        UINT count = 0;
        for (ULONG i = 0; i < page_ids.cElems; ++i) {
            if (!make_page(page_ids.pElems[i], object, &hosted[i]))
                continue;
            PROPSHEETPAGEW sheet_page = {};
            sheet_page.dwSize = PROPSHEETPAGEW_V1_SIZE;
            sheet_page.dwFlags = PSP_DLGINDIRECT | (hosted[i].info.pszTitle ? PSP_USETITLE : 0);
            sheet_page.pResource = &hosted[i].blank.header;
            sheet_page.pszTitle = hosted[i].info.pszTitle;
            sheet_page.pfnDlgProc = hosted_page_proc;
            sheet_page.lParam = (LPARAM)&hosted[i];
            if (HPROPSHEETPAGE made = CreatePropertySheetPageW(&sheet_page))
                sheet_pages[count++] = made;
        }
        result = E_FAIL;
        if (count > 0) {
            PROPSHEETHEADERW header = {};
            header.dwSize = PROPSHEETHEADERW_V1_SIZE;
            header.dwFlags = PSH_PROPTITLE;
            header.hwndParent = owner;
            header.pszCaption = caption;
            header.nPages = count;
            header.phpage = sheet_pages;
            result = PropertySheetW(&header) >= 0 ? S_OK : E_FAIL;
        }
        for (ULONG i = 0; i < page_ids.cElems; ++i)
            release_page(&hosted[i]);
    }
    delete[] sheet_pages;
    delete[] hosted;
    return result;
}
