// A modal property frame for an object's property pages, owned by a window of the
// plug-in: a property sheet whose pages host the pages' own windows. The system's
// OleCreatePropertyFrame is documented to do the same, but Wine's leaves the frame
// without owner (and the owner enabled), so the frame is built here from the
// documented parts: PropertySheet and the IPropertyPage contract.
#pragma once

#include <windows.h>
#include <ocidl.h>

// Shows the pages `page_ids` of `object` in a modal frame owned by `owner`, with
// `caption` as its title. Returns once the frame is closed: S_OK when it was shown,
// an error when no page could be made.
HRESULT show_property_frame(HWND owner, const WCHAR *caption, IUnknown *object, const CAUUID &page_ids);
