// libzip, opened on the first bundle read or archive unpacked (see engine/shared_library.h).
// Every libzip function the project calls needs its line here; a missing one is a link error.
#define ZIP_EXTERN  // the header's default visibility would export the forwarders below
#include <zip.h>

#include "engine/shared_library.h"

namespace {
// Code, not state: the library is mapped once into the process, whatever world runs.
engine::SharedLibrary libzip("libzip.so.4");
}  // namespace

// An archive that cannot be opened says why through the code it leaves.
QUIZBOLT_FORWARD_HIDDEN(libzip, zip_t*, zip_open, (const char* path, int flags, int* error), (path, flags, error),
                        (error && (*error = ZIP_ER_INTERNAL), nullptr))
QUIZBOLT_FORWARD_HIDDEN(libzip, zip_t*, zip_open_from_source, (zip_source_t * source, int flags, zip_error_t* error),
                        (source, flags, error), nullptr)
QUIZBOLT_FORWARD_HIDDEN(libzip, void, zip_discard, (zip_t * archive), (archive), )
QUIZBOLT_FORWARD_HIDDEN(libzip, const char*, zip_strerror, (zip_t * archive), (archive), "libzip is not available")
QUIZBOLT_FORWARD_HIDDEN(libzip, zip_int64_t, zip_get_num_entries, (zip_t * archive, zip_flags_t flags), (archive, flags), -1)
QUIZBOLT_FORWARD_HIDDEN(libzip, const char*, zip_get_name, (zip_t * archive, zip_uint64_t index, zip_flags_t flags),
                        (archive, index, flags), nullptr)
QUIZBOLT_FORWARD_HIDDEN(libzip, void, zip_stat_init, (zip_stat_t * stat), (stat), )
QUIZBOLT_FORWARD_HIDDEN(libzip, int, zip_stat_index,
                        (zip_t * archive, zip_uint64_t index, zip_flags_t flags, zip_stat_t* stat),
                        (archive, index, flags, stat), -1)
QUIZBOLT_FORWARD_HIDDEN(libzip, int, zip_file_get_external_attributes,
                        (zip_t * archive, zip_uint64_t index, zip_flags_t flags, zip_uint8_t* system,
                         zip_uint32_t* attributes),
                        (archive, index, flags, system, attributes), -1)

QUIZBOLT_FORWARD_HIDDEN(libzip, zip_file_t*, zip_fopen_index, (zip_t * archive, zip_uint64_t index, zip_flags_t flags),
                        (archive, index, flags), nullptr)
QUIZBOLT_FORWARD_HIDDEN(libzip, zip_int64_t, zip_fread, (zip_file_t * file, void* data, zip_uint64_t size), (file, data, size), -1)
QUIZBOLT_FORWARD_HIDDEN(libzip, int, zip_fclose, (zip_file_t * file), (file), ZIP_ER_INTERNAL)
QUIZBOLT_FORWARD_HIDDEN(libzip, const char*, zip_file_strerror, (zip_file_t * file), (file), "libzip is not available")

QUIZBOLT_FORWARD_HIDDEN(libzip, zip_source_t*, zip_source_buffer_create,
                        (const void* data, zip_uint64_t size, int freeIt, zip_error_t* error), (data, size, freeIt, error),
                        nullptr)
QUIZBOLT_FORWARD_HIDDEN(libzip, void, zip_source_free, (zip_source_t * source), (source), )

QUIZBOLT_FORWARD_HIDDEN(libzip, void, zip_error_init, (zip_error_t * error), (error), )
QUIZBOLT_FORWARD_HIDDEN(libzip, void, zip_error_init_with_code, (zip_error_t * error, int code), (error, code), )
QUIZBOLT_FORWARD_HIDDEN(libzip, void, zip_error_fini, (zip_error_t * error), (error), )
QUIZBOLT_FORWARD_HIDDEN(libzip, const char*, zip_error_strerror, (zip_error_t * error), (error), "libzip is not available")
