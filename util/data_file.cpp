/*
 * Reads and writes the game's data files through two shared input streams and one output stream,
 * all held in globals. inf_open checks the byte-order mark and version of the stream that inf_use
 * selects, and the scanners then take numbers, words and lines from it, with scancheck turning a
 * failed number or skipped line into an alert. Text files are measured against size limits before
 * their first byte is delivered. The scanners depend on the state inf_open leaves behind, so
 * inf_use has to be set first and the file opened before any scan.
 */
#include "util/data_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "records/shell_records.h"
#include "util/game_strings.h"

file_in::file_in() : std::istream(&buf_) {}
file_in::~file_in() { close(); }

// close() sets failbit when nothing was open, so clear() has to follow it or a first open would
// start out failed. The open mode is ignored: the file is opened for reading whatever is passed.
// Resetting check_ keeps an earlier text file's fault from being reported for this one.
void file_in::open(const char* fs_path, std::ios::openmode) {
    close();
    clear();
    check_ = text_check();
    buf_.f = plat_open_file(fs_path);
    buf_.left = -1;
    buf_.forget();
    if (!buf_.f) setstate(std::ios::failbit);
}

void file_in::open_text(const char* fs_path) {
    open(fs_path, std::ios::in | std::ios::binary);
    if (!buf_.f) return;
    // The whole file is looked at before any of it is read, within the bounds only: the first
    // byte past them ends the look.
    long total = 0, run = 0, line = 1;
    // Carries a '\r' across block borders, so that "\r\n" counts as one line end even when split
    // between two reads. In "a\r\nb\n" the count goes from 1 to 2 at '\r', stays there at the
    // first '\n' and reaches 3 at the last.
    bool after_cr = false;
    for (size_t n; check_.fault == TEXT_WITHIN && (n = fread(buf_.data, 1, sizeof buf_.data, buf_.f)) > 0;) {
        for (size_t k = 0; k < n; ++k) {
            const char c = buf_.data[k];
            // A file of exactly 1048576 bytes passes and the next byte is the fault; likewise a
            // line may hold 4096 bytes, its line end not counted.
            if (++total > TEXT_FILE_MAX) {
                check_.fault = TEXT_TOO_LARGE;
                break;
            }
            if (c == '\r' || (c == '\n' && !after_cr)) ++line;
            if (c == '\r' || c == '\n') {
                run = 0;
            } else if (++run > TEXT_LINE_MAX) {
                check_.fault = TEXT_LINE_TOO_LONG;
                check_.line = line;
                break;
            }
            after_cr = c == '\r';
        }
    }
    // fread gives 0 both at the end and on an error, so ferror tells them apart. The rewind is
    // needed because the look has used up the file.
    if (check_.fault == TEXT_WITHIN && (ferror(buf_.f) || fseek(buf_.f, 0, SEEK_SET) != 0))
        check_.fault = TEXT_UNREADABLE;
    if (check_.fault != TEXT_WITHIN) {
        fclose(buf_.f);
        buf_.f = nullptr;
        setstate(std::ios::failbit);
        return;
    }
    // The limit is set again for the real reading, since the file may have grown after the look.
    buf_.left = TEXT_FILE_MAX;
    buf_.forget();
}

void file_in::close() {
    if (!buf_.f) {
        setstate(std::ios::failbit);  // as closing a std::ifstream that is not open
        return;
    }
    fclose(buf_.f);
    buf_.f = nullptr;
    buf_.forget();
}

file_in::file_buf::int_type file_in::file_buf::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (!f || left == 0) return traits_type::eof();
    // With left at -1 a full 8192-byte block is asked for; with 100 left, only 100 bytes. Once
    // left reaches 0 the stream reports end of file, even if the file holds more.
    const size_t want = left < 0 || left > long(sizeof data) ? sizeof data : size_t(left);
    const size_t n = fread(data, 1, want, f);
    if (n == 0) return traits_type::eof();
    if (left > 0) left -= long(n);
    setg(data, data, data + n);
    return traits_type::to_int_type(*gptr());
}

void text_fault_words(const text_check& c, char* out, size_t n) {
    if (c.fault == TEXT_TOO_LARGE)
        snprintf(out, n, "The file is larger than %ld bytes, far more than a file of its kind holds.", TEXT_FILE_MAX);
    else if (c.fault == TEXT_LINE_TOO_LONG)
        snprintf(out, n, "Line %ld: longer than %ld characters, far more than a line of such a file holds.", c.line,
                 TEXT_LINE_MAX);
    else if (c.fault == TEXT_UNREADABLE) snprintf(out, n, "The file cannot be read.");
    else if (n > 0) out[0] = 0;
}

bool read_text_file(const char* fs_path, std::string* out, text_check* check) {
    file_in in;
    in.open_text(fs_path);
    if (check) *check = in.checked();
    out->clear();
    if (!in.is_open()) return false;
    // A short last block sets failbit yet still delivers bytes, hence the gcount test: 10000 bytes
    // arrive as 8192, then 1808, then nothing. Failbit is therefore normal at the end, and only
    // badbit makes the result false. An empty file gives true and an empty string.
    char buf[8192];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) out->append(buf, size_t(in.gcount()));
    return !in.bad();
}

file_in inf[2];
int inf_use;
int inf_is_bin[2];
int rev_inf_bin;
char x_eln = '\n';
std::ofstream ouf;
char C_s[500];

int file_kind_is_binary(int ftype) {
    switch (ftype) {
    case 2:
    case 3:
    case 7:
    case 10:
    case 11:
    case 19:
    case 20: return 1;
    default: return 0;
    }
}

// No buffer size is passed, so the caller's buffer must have room for the converted path.
void set_dir_chars(char* path) {
    char out[STR_LEN];
    plat_native_path(path, out, STR_LEN);
    memcpy(path, out, strlen(out) + 1);
}

namespace {

// Any index but 1 falls back to stream 0, so the scanners stay inside the two-element arrays.
file_in& in_stream() { return inf[inf_use == 1 ? 1 : 0]; }
bool in_is_bin() { return inf_is_bin[inf_use == 1 ? 1 : 0] != 0; }

bool is_blank(int c) { return c == ' ' || c == '\t'; }

}  // namespace

void save_failure_notice(const char* C_path) {
    util_alert(0,
               "I could not save the file! Could the directory that the file sits in be missing? "
               "Or flagged as READ-ONLY by the operating system? (Windows machines typically do this).",
               C_path, "Could the file be flagged as read-only? This happens in Windows if you copy it from a CD!",
               "Try putting this app in the background and then flag the file as NOT read-only, or "
               "creating the folder listed in the path above.",
               ALERT_NOTICE);
}

void ouf_path_form(char* path) {
    set_dir_chars(path);
    size_t n = strnlen(path, STR_LEN);
    // Paths of three characters or fewer keep their case. "GAME.SAV" has n = 8, so indexes 5 to 7
    // change and it becomes "GAME.sav".
    if (n <= 3) return;
    for (size_t i = n - 3; i < n; i++) xchr_to_lower(&path[i]);
}

int ouf_open(char* C_path, int ftype, int version) {
    ouf_path_form(C_path);
    ouf.clear();
    ouf.close();
    ouf.clear();
    // An existing file whose name differs only in case is the one replaced.
    char target[STR_LEN];
    // When no existing file resolves, the path is used as given, so a new file gets the name asked
    // for.
    if (!plat_resolve_path(C_path, target, STR_LEN)) C_to_C(C_path, target);
    if (file_kind_is_binary(ftype)) {
        ouf.open(target, std::ios::out | std::ios::binary | std::ios::trunc);
        ouf.put('i');
        unsigned char v[4];
        memcpy(v, &version, 4);
        ouf.write(reinterpret_cast<const char*>(v), 4);
    } else {
        ouf.open(target, std::ios::out | std::ios::trunc);
        // Floats the caller writes afterwards come out in fixed notation, without an exponent.
        ouf.setf(std::ios::fixed, std::ios::floatfield);
        ouf << "I\n" << version << " version\n";
    }
    if (!ouf.good()) {
        save_failure_notice(C_path);
        return 0;
    }
    return 1;
}

// Shifts give the same bytes on every machine: version 258 becomes 'i', 2, 1, 0, 0.
void ouf_binary_header(unsigned char* out, int version) {
    out[0] = 'i';
    const uint32_t u = uint32_t(version);
    for (int k = 0; k < 4; ++k) out[1 + k] = (unsigned char)(u >> (8 * k));
}

int ouf_replace(char* C_path, const void* bytes, size_t n, int notice, const char* tmp_prefix, const char* tmp_suffix) {
    ouf_path_form(C_path);
    // An existing file whose name differs only in case is the one replaced.
    char target[STR_LEN];
    if (!plat_resolve_path(C_path, target, STR_LEN)) C_to_C(C_path, target);
    const std::string whole = target;
    // For "saves/a.sav" cut is 6 and the default temporary name is "saves/a.sav.tmp". Without a
    // slash, rfind gives npos, which wraps to 0 when 1 is added.
    const size_t cut = whole.rfind('/') + 1;  // 0 without a folder
    const std::string tmp = whole.substr(0, cut) + tmp_prefix + whole.substr(cut) + tmp_suffix;
    char why[300];
    if (plat_replace_file(target, bytes, n, why, sizeof why, tmp.c_str())) return 1;
    char line[STR_LEN + 400];
    snprintf(line, sizeof line, "Could not write %s (%s); the file keeps what it held before.", target, why);
    util_log(line);
    if (notice) save_failure_notice(C_path);
    return 0;
}

namespace {
char refusal[200];  // why the last inf_open refused a text file
}  // namespace

const char* inf_refusal() { return refusal; }

int inf_open(char* C_path, int ftype, int version, int alert_bad_version) {
    if (inf_use != 0 && inf_use != 1) {
        util_alert(0, "Bad file-use index!", "", "", "", ALERT_FATAL);
        return 0;
    }
    set_dir_chars(C_path);
    file_in& in = inf[inf_use];
    in.clear();
    in.close();
    in.clear();
    char found[STR_LEN];
    if (!plat_resolve_path(C_path, found, STR_LEN)) C_to_C(C_path, found);
    bool bin = file_kind_is_binary(ftype);
    inf_is_bin[inf_use] = bin;
    refusal[0] = 0;
    // a regular file only; a text file within its bounds
    if (bin) in.open(found, std::ios::in | std::ios::binary);
    else in.open_text(found);
    // Only open_text sets a fault. A missing file leaves TEXT_WITHIN, so it passes here unlogged
    // and is turned away by the good() test below.
    if (in.checked().fault != TEXT_WITHIN) {
        text_fault_words(in.checked(), refusal, sizeof refusal);
        char line[STR_LEN + 200];
        snprintf(line, sizeof line, "Refused %s: %s", C_path, refusal);
        util_log(line);
    }
    if (!in.good()) return 0;
    int mark = in.get();
    if (bin) {
        if (mark != 'a' && mark != 'i') return 0;
        // One flag serves both streams, so two binary files read in alternation must have the same
        // byte order.
        rev_inf_bin = mark == 'a';
    } else {
        // The character right after the mark becomes the line end for the scanners. In a "\r\n"
        // file that is '\r', and the '\n' left behind is skipped as white space by the version
        // scan.
        x_eln = (char)in.get();
        if (mark != 'A' && mark != 'I') return 0;
    }
    // With a version of 0 or less the stored number is neither checked nor skipped, so it is the
    // next thing the caller reads.
    if (version > 0) {
        // The path serves as the label, so a header that ends before its version normally raises
        // scancheck's fatal alert, even with alert_bad_version 0. The fail test matters when that
        // alert returns.
        int stored = intscan(C_path);
        if (in.fail()) return 0;
        if (stored != version) {
            if (!alert_bad_version) return 0;
            util_alert(0, "The following file is the wrong version for this version of Orvida:", C_path,
                       "Throw that file away. You should only use the files that came with the program.",
                       "You may have to re-install Orvida from the CD.", ALERT_FATAL);
            return 0;
        }
        // Takes the rest of the version line, so the next read starts at the payload.
        if (!bin) strscan(C_s, 500);
    }
    return in.good() ? 1 : 0;
}

void rev_byte_order4(unsigned char* retval) {
    unsigned char t = retval[0];
    retval[0] = retval[3];
    retval[3] = t;
    t = retval[1];
    retval[1] = retval[2];
    retval[2] = t;
}

namespace {

// Four raw bytes of the current binary stream, in the order the file's mark states.
bool read_raw4(unsigned char* b) {
    file_in& in = in_stream();
    in.read(reinterpret_cast<char*>(b), 4);
    // A partial number is zeroed whole, so callers get 0 and not a mix of read and stale bytes.
    // The failed stream is left for scancheck to report.
    if (in.gcount() != 4) {
        memset(b, 0, 4);
        return false;
    }
    if (rev_inf_bin) rev_byte_order4(b);
    return true;
}

}  // namespace

namespace {
// One 4-byte number: raw bytes from a binary file, a word from a text file (0 when unreadable).
template <class T>
T scan4(const char* fname) {
    static_assert(sizeof(T) == 4, "four-byte numbers only");
    T v = 0;
    if (in_is_bin()) {
        unsigned char b[4];
        read_raw4(b);
        // Copying the bits lets the same code serve int and float.
        memcpy(&v, b, 4);
    } else if (!(in_stream() >> v)) {
        v = 0;
    }
    scancheck(fname);
    return v;
}
}  // namespace

int intscan(const char* fname) { return scan4<int>(fname); }

float fltscan(const char* fname) { return scan4<float>(fname); }

// Reaching the end of the file before a line end sets failbit, so skipping a last line that lacks
// its line end counts as a scan failure.
void rln(const char* fname) {
    file_in& in = in_stream();
    char c;
    while (in.get(c))
        if (c == x_eln) break;
    scancheck(fname);
}

// The character that ends a word is consumed too. After a word that closes its line, rln would
// therefore skip the following line. At the end of the file the result is an empty string, and
// scancheck is not called.
void wrdscan(char* C_string, int dim, int forcelen) {
    file_in& in = in_stream();
    int c = in.get();
    while (c != EOF && (is_blank(c) || c == '\n' || c == '\r' || c == x_eln)) c = in.get();
    int kept = 0;
    if (forcelen) {
        // Takes dim - 1 characters whatever they are, blanks and line ends included, and uses up
        // one more: dim 5 stores four and consumes five.
        while (c != EOF) {
            if (kept < dim - 1) {
                C_string[kept++] = (char)c;
            } else {
                break;  // one more read and dropped
            }
            c = in.get();
        }
    } else {
        while (c != EOF && !is_blank(c) && c != x_eln) {
            // A word too long for the buffer is cut but still read to its end, so its tail is not
            // taken for the next word.
            if (kept < dim - 1) C_string[kept++] = (char)c;
            c = in.get();
        }
    }
    C_string[kept] = 0;
}

void strscan(char* C_string, int dim) {
    file_in& in = in_stream();
    if (in_is_bin()) {
        // No terminator is added here; the string ends only where the stored bytes contain a zero.
        in.read(C_string, dim);
        return;
    }
    int c = in.get();
    while (c != EOF && is_blank(c)) c = in.get();
    int kept = 0;
    while (c != EOF && c != x_eln && c != '\r') {
        // Keeps at most dim - 2 characters, 498 for a 500-byte buffer. The rest of the line is
        // read and dropped.
        if (kept < dim - 2) C_string[kept++] = (char)c;
        c = in.get();
    }
    C_string[kept] = 0;
}

int scancheck(const char* fname) {
    file_in& in = in_stream();
    // Reaching the end of the file is no failure in itself: a number that ends exactly there sets
    // only eofbit and passes.
    if (!in.fail()) return 1;
    if (strcmp(fname, "prefs") == 0 || strcmp(fname, "checklist") == 0) {
        // Closing leaves failbit set, so the caller can still see from the stream that the scan
        // failed.
        in.close();
        return 0;
    }
    util_alert(0, "File-scanning error!", "", "file:", fname, ALERT_FATAL);
    return 0;
}
