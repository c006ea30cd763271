// Side by side, in one run: remove_triangle against the engine on the
// generated families, printing the time ratio per case.
//
//   ear_bench [family|all] [n ...]          table of ratios (default: all,
//                                           n = 250 500 1000 1999)
//   ear_bench --dump DIR [family|all] [n ...]
//                                           writes each polygon as "x y" lines
//                                           to DIR/family_n.txt, for the
//                                           earcut timing
//   ear_bench --engine-only family n        one engine cut, for callgrind
//   ear_bench --reference-only family n     one reference cut, for callgrind
//   ear_bench --engine-time family[,...] n ...
//                                           the engine alone: its time and a
//                                           hash of its triangles, to set two
//                                           builds (two platforms) side by side
//
// Each case is cut by both, checked identical, and timed by repeating each
// side until it has run for a while; the engine is timed over several
// repetitions and the minimum is kept.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "diff.h"
#include "geometry/ear_engine.h"
#include "geometry/triangulate.h"
#include "shapes.h"

namespace {

using Clock = std::chrono::steady_clock;

Vector buf[ear_capacity];
EarEngine engine;
volatile float sink;

// A family, or a family in a coordinate variant: family * variant_count +
// variant, named as "crescent+sub1".
shapes::Poly make(int kind, int n)
{
    const int family = kind / shapes::variant_count;
    shapes::Rng r{static_cast<uint64_t>(1000 * family + n)};
    shapes::Poly p = shapes::make(family, n, &r);
    shapes::vary(&p, kind % shapes::variant_count);
    return p;
}

std::string kind_name(int kind)
{
    return std::string(shapes::family_name(kind / shapes::variant_count)) +
           shapes::variant_name(kind % shapes::variant_count);
}

// Not inlined, so that callgrind can count inside it alone.
[[gnu::noinline]] int cut_reference(const shapes::Poly& p)
{
    std::memcpy(buf, p.data(), sizeof(Vector) * p.size());
    auto n = static_cast<int16_t>(p.size());
    Vector a;
    Vector b;
    Vector c;
    int k = 0;
    while (remove_triangle(buf, &n, &a, &b, &c) == 1) {
        k++;
        sink = a.x + b.y + c.x;
    }
    return k;
}

// FNV-1a over the bits of every triangle the engine cuts while hashing is
// set (not while timed).
bool hashing;
uint64_t faces_hash;

void hash_in(const Vector& v)
{
    unsigned char b[sizeof(Vector)];
    std::memcpy(b, &v, sizeof b);
    for (const unsigned char c : b) {
        faces_hash = (faces_hash ^ c) * 0x100000001b3ULL;
    }
}

[[gnu::noinline]] int cut_engine(const shapes::Poly& p)
{
    std::memcpy(buf, p.data(), sizeof(Vector) * p.size());
    auto n = static_cast<int16_t>(p.size());
    Vector a;
    Vector b;
    Vector c;
    int k = 0;
    // Every run starts as the first polygon of a drawing would: no angle
    // remembered from an earlier run.
    std::memset(&engine.memo, 0, sizeof engine.memo);
    ear_start(&engine, buf, n);
    faces_hash = 0xcbf29ce484222325ULL;
    while (ear_step(&engine, buf, &n, &a, &b, &c) == 1) {
        k++;
        sink = a.x + b.y + c.x;
        if (hashing) {
            hash_in(a);
            hash_in(b);
            hash_in(c);
        }
    }
    return k;
}

// Seconds per cut of the whole polygon: repeats for at least `least` seconds
// in `rounds` rounds and keeps the fastest round.
double seconds(int (*cut)(const shapes::Poly&), const shapes::Poly& p, double least, int rounds)
{
    double best = 1e300;
    for (int r = 0; r < rounds; r++) {
        int reps = 0;
        const auto t0 = Clock::now();
        double dt = 0;
        do {
            cut(p);
            reps++;
            dt = std::chrono::duration<double>(Clock::now() - t0).count();
        } while (dt < least / rounds);
        best = std::min(best, dt / reps);
    }
    return best;
}

int family_of(const char* name)
{
    for (int f = 0; f < static_cast<int>(shapes::family_count) * static_cast<int>(shapes::variant_count); f++) {
        if (kind_name(f) == name) {
            return f;
        }
    }
    std::fprintf(stderr, "unknown family %s\n", name);
    std::exit(2);
}

// --engine-only and --reference-only: one cut of family n, for callgrind.
int one_cut(int argc, char** argv)
{
    if (argc != 4) {
        return 2;
    }
    const shapes::Poly p = make(family_of(argv[2]), std::atoi(argv[3]));
    const int k = argv[1][2] == 'e' ? cut_engine(p) : cut_reference(p);
    std::printf("%d triangles\n", k);
    return 0;
}

// What the command line asks for, the one-cut modes aside.
struct Run {
    bool engine_time = false;
    const char* dump = nullptr;
    std::vector<int> families;
    std::vector<int> sizes;
};

// The families of a name, or of several separated by commas.
void read_families(std::vector<int>* families, const std::string& names)
{
    for (size_t at = 0; at <= names.size();) {
        const size_t end = std::min(names.find(',', at), names.size());
        families->push_back(family_of(names.substr(at, end - at).c_str()));
        at = end + 1;
    }
}

void read_run(Run* run, int argc, char** argv)
{
    int arg = 1;
    run->engine_time = arg < argc && std::strcmp(argv[arg], "--engine-time") == 0;
    if (run->engine_time) {
        arg++;
    }
    if (arg + 1 < argc && std::strcmp(argv[arg], "--dump") == 0) {
        run->dump = argv[arg + 1];
        arg += 2;
    }
    if (arg < argc && std::strcmp(argv[arg], "all") != 0) {
        read_families(&run->families, argv[arg]);
    } else {
        for (int f = 0; f < shapes::family_count; f++) {
            run->families.push_back(f * shapes::variant_count);
        }
    }
    if (arg < argc) {
        arg++;
    }
    for (; arg < argc; arg++) {
        run->sizes.push_back(std::atoi(argv[arg]));
    }
    if (run->sizes.empty()) {
        run->sizes = {250, 500, 1000, 1999};
    }
}

void print_header(const Run& run)
{
    if (run.engine_time) {
        std::printf("%-22s %5s %6s %12s %18s\n", "family", "n", "faces", "engine_ms", "faces_hash");
    } else if (run.dump == nullptr) {
        std::printf("%-22s %5s %6s %12s %12s %9s\n", "family", "n", "faces", "reference_ms", "engine_ms", "ratio");
    }
}

// Writes p as "x y" lines to dir/family_n.txt; false where it cannot.
bool dump_case(const char* dir, int f, int n, const shapes::Poly& p)
{
    const std::string name = std::string(dir) + "/" + kind_name(f) + "_" + std::to_string(n) + ".txt";
    std::FILE* out = std::fopen(name.c_str(), "w");
    if (out == nullptr) {
        return false;
    }
    for (const auto& v : p) {
        std::fprintf(out, "%.9g %.9g\n", static_cast<double>(v.x), static_cast<double>(v.y));
    }
    std::fclose(out);
    return true;
}

// The engine alone: its faces, its time and the hash of its triangles.
void time_engine(int f, int n, const shapes::Poly& p)
{
    hashing = true;
    const int k = cut_engine(p);
    hashing = false;
    const uint64_t h = faces_hash;
    const double te = seconds(cut_engine, p, 0.3, 5);
    std::printf("%-22s %5d %6d %12.4f %18llx\n", kind_name(f).c_str(), n, k, te * 1e3,
                static_cast<unsigned long long>(h));
    std::fflush(stdout);
}

// Both cuts, checked identical, and the ratio of their times; false where
// the engine differs.
bool compare_times(int f, int n, const shapes::Poly& p)
{
    int cuts = 0;
    const std::string d = diff::compare(p, &cuts);
    if (!d.empty()) {
        std::printf("%s %d: engine differs: %s\n", kind_name(f).c_str(), n, d.c_str());
        return false;
    }
    const double tr = seconds(cut_reference, p, 0.2, 1);
    const double te = seconds(cut_engine, p, 0.3, 5);
    std::printf("%-22s %5d %6d %12.3f %12.4f %9.1f\n", kind_name(f).c_str(), n, cuts, tr * 1e3, te * 1e3, tr / te);
    std::fflush(stdout);
    return true;
}

// One case as the run asks; false where it fails.
bool run_case(const Run& run, int f, int n)
{
    const shapes::Poly p = make(f, n);
    if (run.dump != nullptr) {
        return dump_case(run.dump, f, n, p);
    }
    if (run.engine_time) {
        time_engine(f, n, p);
        return true;
    }
    return compare_times(f, n, p);
}

}  // namespace

int main(int argc, char** argv)
{
    if (1 < argc && (std::strcmp(argv[1], "--engine-only") == 0 || std::strcmp(argv[1], "--reference-only") == 0)) {
        return one_cut(argc, argv);
    }
    Run run;
    read_run(&run, argc, argv);
    print_header(run);
    for (const int f : run.families) {
        for (const int n : run.sizes) {
            if (!run_case(run, f, n)) {
                return 1;
            }
        }
    }
    return 0;
}
