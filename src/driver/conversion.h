// One conversion run: its input, its output and the pipeline between them,
// owned together. The steps are separate so that the caller opens (and so
// empties) the output only once the input is known to be a text drawing
// with an ENTITIES section:
//
//   conversion_open_input   the input file, or bytes in memory
//   conversion_start        binary check, search for ENTITIES
//   conversion_open_output  the output file, or a string in memory, and the
//                           opening records
//   conversion_run          faces, closing records
//   conversion_close        both files closed, every thread joined
//
// Every step but opening the input throws RunError with the message of its
// failure; conversion_close may still be called after any of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "driver/pipeline.h"
#include "driver/report.h"
#include "dxf/dxf_writer.h"
#include "io/input.h"
#include "io/output.h"

struct Conversion {
    std::string in_name;
    const char* mem = nullptr;  // the input, when it is in memory
    std::size_t mem_size = 0;
    std::string out_name;
    Input in;
    Output out;
    FaceWriter writer;
    Pipeline pipe;
    bool in_open = false;
    bool out_open = false;
    bool writer_thread = false;  // the output had its own writing thread
    bool finished = false;       // the run read the section to its end

    Conversion() = default;
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;
    // Closes what is still open and joins the output's thread, reporting
    // nothing: for a run left by an exception.
    ~Conversion();
};

// Opens the named file for reading ("-": standard input); false when it
// cannot be opened or is a folder.
bool conversion_open_input(Conversion* c, const std::string& name);

// Reads the bytes [data, data + size), which must outlive the run.
void conversion_open_memory(Conversion* c, const char* data, std::size_t size);

// Checks that the input is a text drawing and reads it up to its ENTITIES
// section. dimension_code is the group of each vertex's second coordinate:
// 30 (the drawing's Z) or 20 (its Y).
void conversion_start(Conversion* c, int16_t dimension_code);

// Takes over f, opened for writing, as the output, and writes the opening
// records; name is for messages.
void conversion_open_output(Conversion* c, std::FILE* f, const std::string& name);

// The same, appending the output to *text.
void conversion_open_output_memory(Conversion* c, std::string* text);

// Writes one face per triangle cut from every POLYLINE of the ENTITIES
// section, then the closing records; on a failure the
// faces before it stay written. With ahead set, reading, cutting and
// writing each take a thread where one can be had; the bytes and the
// failure are the same either way.
void conversion_run(Conversion* c, bool ahead);

// What the run has to tell, once it is over (after conversion_close, or
// after a failure): the stages' counts merged, their lines found, and where
// no face was written, why, from a second look at an input that can be read
// again.
void conversion_report(Report* r, Conversion* c);

// Closes the input, then the output; throws RunError when the output's last
// bytes or its close fail. Both are closed in any case.
void conversion_close(Conversion* c);
