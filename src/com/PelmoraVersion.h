#pragma once

// The product's version: one home for Pelmora.dll and the tools shipped with it. Resource
// scripts include it; the programs read the version from their own resource at run time.
#define PELMORA_VERSION_MAJOR 2
#define PELMORA_VERSION_MINOR 3
#define PELMORA_VERSION_BUILD 150
#define PELMORA_VERSION_REVISION 0
// The product version names the release alone.
#define PELMORA_PRODUCT_VERSION_BUILD 0
#define PELMORA_PRODUCT_VERSION_REVISION 0

#define PELMORA_PRODUCT_NAME "Strivan Legacy Proxy"

#define PELMORA_TEXT_OF(a) #a
#define PELMORA_TEXT(a) PELMORA_TEXT_OF(a)
#define PELMORA_QUAD_TEXT(a, b, c, d)                                                                        \
    PELMORA_TEXT(a) "." PELMORA_TEXT(b) "." PELMORA_TEXT(c) "." PELMORA_TEXT(d)

#define PELMORA_FILE_VERSION                                                                                 \
    PELMORA_VERSION_MAJOR, PELMORA_VERSION_MINOR, PELMORA_VERSION_BUILD, PELMORA_VERSION_REVISION
#define PELMORA_FILE_VERSION_TEXT                                                                            \
    PELMORA_QUAD_TEXT(PELMORA_VERSION_MAJOR, PELMORA_VERSION_MINOR, PELMORA_VERSION_BUILD,                   \
                      PELMORA_VERSION_REVISION)

#define PELMORA_PRODUCT_VERSION                                                                              \
    PELMORA_VERSION_MAJOR, PELMORA_VERSION_MINOR, PELMORA_PRODUCT_VERSION_BUILD,                             \
        PELMORA_PRODUCT_VERSION_REVISION
#define PELMORA_PRODUCT_VERSION_TEXT                                                                         \
    PELMORA_QUAD_TEXT(PELMORA_VERSION_MAJOR, PELMORA_VERSION_MINOR, PELMORA_PRODUCT_VERSION_BUILD,           \
                      PELMORA_PRODUCT_VERSION_REVISION)
