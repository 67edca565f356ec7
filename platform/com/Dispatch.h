#pragma once
// Plug-in objects across the library boundary. A plug-in library and the program meet on a C
// ABI only: no C++ type, no exception and no allocator crosses it.
//
// A library that serves classes exports, besides its self-registration entries:
//
//     extern "C" int32_t DllGetClassObject(const char* progId, ComObject** object);
//     extern "C" int32_t DllCanUnloadNow(void);
//
// DllGetClassObject makes a new object of the class registered under `progId` (UTF-8) with
// one reference, or answers CLASS_E_CLASSNOTAVAILABLE. DllCanUnloadNow answers S_OK when no
// object of the library lives, S_FALSE while some do.
//
// An object is a pointer to its function table. Members are found by name (GetIDsOfNames,
// names compared without regard to case) and called through Invoke, as a method or as a
// property read, with the arguments in their natural order (first argument first). Values
// are small variants; a text is UTF-8 in a block from ComStrAlloc, owned by whoever holds the
// variant (ComVariantClear frees it). A member that fails answers DISP_E_EXCEPTION and fills
// the exception record with the error's number, description and source, in blocks from
// ComStrAlloc that the caller frees.
#include <cstddef>
#include <cstdint>

extern "C" {

enum : int32_t {
    COM_S_OK = 0,
    COM_S_FALSE = 1,
    COM_E_FAIL = static_cast<int32_t>(0x80004005u),
    COM_E_POINTER = static_cast<int32_t>(0x80004003u),
    COM_E_OUTOFMEMORY = static_cast<int32_t>(0x8007000Eu),
    CLASS_E_CLASSNOTAVAILABLE = static_cast<int32_t>(0x80040111u),
    DISP_E_MEMBERNOTFOUND = static_cast<int32_t>(0x80020003u),
    DISP_E_TYPEMISMATCH = static_cast<int32_t>(0x80020005u),
    DISP_E_UNKNOWNNAME = static_cast<int32_t>(0x80020006u),
    DISP_E_EXCEPTION = static_cast<int32_t>(0x80020009u),
    DISP_E_BADPARAMCOUNT = static_cast<int32_t>(0x8002000Eu),
};

// How a member is called.
enum : int32_t { COM_DISPATCH_METHOD = 1, COM_DISPATCH_PROPERTYGET = 2 };

// Variant types.
enum : int32_t {
    COM_VT_EMPTY = 0,
    COM_VT_I2 = 2,      // 16-bit Integer
    COM_VT_I4 = 3,      // 32-bit Long
    COM_VT_STR = 8,     // UTF-8 text
    COM_VT_BOOL = 11,   // Boolean: -1 True, 0 False
    COM_VT_HANDLE = 64, // a handle of the drawing or forms layer
};

struct ComVariant {
    int32_t vt;
    int32_t reserved;
    union {
        int16_t iVal;
        int32_t lVal;
        int16_t boolVal;
        char* strVal; // NUL-terminated, from ComStrAlloc
        uintptr_t handle;
    };
};

struct ComExcepInfo {
    int32_t number;    // the run-time error number
    char* description; // from ComStrAlloc, or null
    char* source;      // from ComStrAlloc, or null
};

struct ComObject;
struct ComObjectVtbl {
    uint32_t (*AddRef)(ComObject* self);
    uint32_t (*Release)(ComObject* self);
    int32_t (*GetIDsOfNames)(ComObject* self, const char* name, int32_t* dispId);
    // `result` may be null; it is set to COM_VT_EMPTY first. `excep` may be null.
    int32_t (*Invoke)(ComObject* self, int32_t dispId, int32_t flags, const ComVariant* args, int32_t argCount,
                      ComVariant* result, ComExcepInfo* excep);
};
struct ComObject {
    const ComObjectVtbl* vtbl;
};

typedef int32_t (*ComGetClassObjectEntry)(const char* progId, ComObject** object);
typedef int32_t (*ComCanUnloadNowEntry)(void);

// Text blocks shared by both sides (the allocator of libgrabbo-platform.so).
char* ComStrAlloc(const char* utf8, size_t length);
void ComStrFree(char* block);
void ComVariantClear(ComVariant* v);

} // extern "C"
