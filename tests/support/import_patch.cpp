/*
 * Finds one function in the import table of a module already mapped into this process and swaps
 * the address in its slot. The search goes from the headers to the descriptor of the DLL, then
 * through its names. Offsets in these structures count from the module's base address.
 */
#include "import_patch.h"

#include <string.h>

static void fail(std::string *error, const std::string &why)
{
    if (error)
        *error = why;
}

void *patch_import(HMODULE module, const char *dll, const char *function, void *replacement, std::string *error)
{
    BYTE *base = (BYTE *)module;
    IMAGE_DOS_HEADER *dos = (IMAGE_DOS_HEADER *)base;
    // Tested for null first, since the signature is read through the same pointer.
    if (!base || dos->e_magic != IMAGE_DOS_SIGNATURE) {
        fail(error, "not a loaded module");
        return NULL;
    }
    IMAGE_NT_HEADERS *nt = (IMAGE_NT_HEADERS *)(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (nt->Signature != IMAGE_NT_SIGNATURE || !imports.VirtualAddress) {
        fail(error, "the module has no import table");
        return NULL;
    }
    // A descriptor with a zero Name ends the table. Several may name the same DLL, so a miss in
    // one goes on to the next.
    for (IMAGE_IMPORT_DESCRIPTOR *import = (IMAGE_IMPORT_DESCRIPTOR *)(base + imports.VirtualAddress);
         import->Name; ++import) {
        if (_stricmp((const char *)(base + import->Name), dll) != 0)
            continue;
        // The slots hold addresses once the module is loaded; the names stand in the
        // separate lookup table.
        if (!import->OriginalFirstThunk) {
            fail(error, std::string("no import name table for ") + dll);
            return NULL;
        }
        IMAGE_THUNK_DATA *name = (IMAGE_THUNK_DATA *)(base + import->OriginalFirstThunk);
        IMAGE_THUNK_DATA *slot = (IMAGE_THUNK_DATA *)(base + import->FirstThunk);
        // The two arrays run in parallel: the third name belongs to the third slot, so both
        // pointers must advance together, also past skipped entries.
        for (; name->u1.AddressOfData; ++name, ++slot) {
            // An import by ordinal has no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal))
                continue;
            IMAGE_IMPORT_BY_NAME *by_name = (IMAGE_IMPORT_BY_NAME *)(base + name->u1.AddressOfData);
            if (strcmp((const char *)by_name->Name, function) != 0)
                continue;
            void *previous = (void *)slot->u1.Function;
            DWORD protection;
            // The slot may lie in a read-only page, where writing would fault.
            if (!VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &protection)) {
                fail(error, std::string("VirtualProtect failed for ") + function);
                return NULL;
            }
            slot->u1.Function = (decltype(slot->u1.Function))replacement;
            // Puts the old protection back; VirtualProtect needs somewhere to store the replaced
            // value, so the variable is reused.
            VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, protection, &protection);
            return previous;
        }
    }
    return NULL;
}
