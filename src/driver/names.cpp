/*
 * Cuts a forced name at its first dot: "a.b.dxf" with ext "txt" becomes "a.txt".
 */
#include "driver/names.h"

void add_ext(std::string* fname, const char* ext, int force)
{
    const std::size_t dot = fname->find('.');
    if (dot != std::string::npos && force == 0) {
        return;
    }
    fname->resize(dot == std::string::npos ? fname->size() : dot);
    if (*ext != '\0') {
        *fname += '.';
        *fname += ext;
    }
}
