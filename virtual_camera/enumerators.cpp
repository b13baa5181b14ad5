// The enumerators of the filter's pins and of the pin's media types. Each holds a
// reference to the filter. The media types can change (IAMStreamConfig::SetFormat):
// an enumerator made before a change answers VFW_E_ENUM_OUT_OF_SYNC until it is reset.
#include "enumerators.h"

#include <new>

#include "capture_filter.h"

namespace {

// What both enumerators share: one COM interface, a reference count, and a reference
// to the object whose items they list, which lives at least as long as they do.
template <typename Interface, const IID &interface_id, typename Owner> struct OwnedEnumerator : Interface {
    LONG references = 1;
    Owner *owner;

    explicit OwnedEnumerator(Owner *listed) : owner(listed)
    {
        owner->AddRef();
        InterlockedIncrement(&g_live_objects);
    }
    virtual ~OwnedEnumerator()
    {
        owner->Release();
        InterlockedDecrement(&g_live_objects);
    }
    OwnedEnumerator(const OwnedEnumerator &) = delete;
    OwnedEnumerator &operator=(const OwnedEnumerator &) = delete;

    STDMETHODIMP QueryInterface(REFIID iid, void **object) override
    {
        if (!object)
            return E_POINTER;
        if (iid != IID_IUnknown && iid != interface_id) {
            *object = NULL;
            return E_NOINTERFACE;
        }
        *object = static_cast<Interface *>(this);
        this->AddRef();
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
};

struct PinEnumerator final : OwnedEnumerator<IEnumPins, IID_IEnumPins, CaptureFilter> {
    ULONG position = 0;

    explicit PinEnumerator(CaptureFilter *listed) : OwnedEnumerator(listed) {}

    // The filter has exactly one pin.
    STDMETHODIMP Next(ULONG count, IPin **pins, ULONG *fetched) override
    {
        if (!pins || (count > 1 && !fetched))
            return E_POINTER;
        ULONG given = 0;
        if (count > 0 && position == 0) {
            pins[0] = &owner->pin;
            owner->pin.AddRef();
            given = 1;
            position = 1;
        }
        if (fetched)
            *fetched = given;
        return given == count ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(ULONG count) override
    {
        ULONG left = 1 - position;
        position += count < left ? count : left;
        return count <= left ? S_OK : S_FALSE;
    }
    STDMETHODIMP Reset() override
    {
        position = 0;
        return S_OK;
    }
    STDMETHODIMP Clone(IEnumPins **copy) override
    {
        if (!copy)
            return E_POINTER;
        PinEnumerator *twin = new (std::nothrow) PinEnumerator(owner);
        if (twin)
            twin->position = position;
        *copy = twin;
        return twin ? S_OK : E_OUTOFMEMORY;
    }
};

struct TypeEnumerator final : OwnedEnumerator<IEnumMediaTypes, IID_IEnumMediaTypes, CapturePin> {
    int position = 0;
    LONG version;

    explicit TypeEnumerator(CapturePin *listed) : OwnedEnumerator(listed), version(listed->types_version) {}

    STDMETHODIMP Next(ULONG count, AM_MEDIA_TYPE **types, ULONG *fetched) override
    {
        if (!types || (count > 1 && !fetched))
            return E_POINTER;
        EnterCriticalSection(&owner->filter->lock);
        HRESULT hr = S_OK;
        ULONG given = 0;
        if (version != owner->types_version) {
            hr = VFW_E_ENUM_OUT_OF_SYNC;
        } else {
            const int total = offered_type_count(owner);
            for (; given < count && position < total; ++given, ++position) {
                types[given] = new_media_type(offered_format(owner, position));
                if (!types[given]) {
                    hr = E_OUTOFMEMORY;
                    break;
                }
            }
            if (hr == E_OUTOFMEMORY) {  // nothing half-given
                for (ULONG i = 0; i < given; ++i)
                    delete_media_type(types[i]);
                position -= (int)given;
                given = 0;
            } else if (given < count) {
                hr = S_FALSE;
            }
        }
        LeaveCriticalSection(&owner->filter->lock);
        if (fetched)
            *fetched = given;
        return hr;
    }
    STDMETHODIMP Skip(ULONG count) override
    {
        EnterCriticalSection(&owner->filter->lock);
        HRESULT hr = S_OK;
        if (version != owner->types_version) {
            hr = VFW_E_ENUM_OUT_OF_SYNC;
        } else {
            const int left = offered_type_count(owner) - position;
            if (count > (ULONG)left) {
                position += left;
                hr = S_FALSE;
            } else {
                position += (int)count;
            }
        }
        LeaveCriticalSection(&owner->filter->lock);
        return hr;
    }
    STDMETHODIMP Reset() override
    {
        EnterCriticalSection(&owner->filter->lock);
        position = 0;
        version = owner->types_version;
        LeaveCriticalSection(&owner->filter->lock);
        return S_OK;
    }
    STDMETHODIMP Clone(IEnumMediaTypes **copy) override
    {
        if (!copy)
            return E_POINTER;
        TypeEnumerator *twin = new (std::nothrow) TypeEnumerator(owner);
        if (twin) {
            twin->position = position;
            twin->version = version;
        }
        *copy = twin;
        return twin ? S_OK : E_OUTOFMEMORY;
    }
};

} // namespace

IEnumPins *create_pin_enumerator(CaptureFilter *filter)
{
    return new (std::nothrow) PinEnumerator(filter);
}

IEnumMediaTypes *create_type_enumerator(CapturePin *pin)
{
    return new (std::nothrow) TypeEnumerator(pin);
}
