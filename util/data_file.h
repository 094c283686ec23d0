// Data files: the header every data file starts with (order mark and version), the scanners of
// numbers, words and lines, and the conversion of ':'-separated resource paths.
//
// Binary kinds (2, 3, 7, 10, 11, 19, 20) start with 5 bytes: 'i' (little-endian; 'a' big-endian
// is read too) and the version as a 32-bit integer.  Text kinds start with two lines: "I" (or 'A')
// followed directly by the file's line-end character, then "<version> version".
#pragma once
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <istream>
#include <string>

// The bounds of every text file the game reads (the missions, the object files, the menus and
// the texts): its longest line and its whole size.  The resource generator's longest line is
// under a hundred characters and its largest text file under 3 KB; the readers keep lines of 500
// bytes at most, and a mission's object lines up to the 15,000 objects of the store.  A file past
// either bound is refused before any of it is read.
constexpr long TEXT_LINE_MAX = 4096;     // bytes between two line ends
constexpr long TEXT_FILE_MAX = 1 << 20;  // bytes

// How a text file stands against the bounds.
enum text_fault { TEXT_WITHIN = 0, TEXT_TOO_LARGE, TEXT_LINE_TOO_LONG, TEXT_UNREADABLE };
struct text_check {
    int fault = TEXT_WITHIN;
    long line = 0;  // the first line past TEXT_LINE_MAX (1 the first line)
};
// What is wrong, in a sentence for a message ("" when the file is within its bounds).
void text_fault_words(const text_check& c, char* out, size_t n);

// An input stream over a file as plat_open_file opens it: a regular file only, never waited for
// (a standard file stream waits for ever on a FIFO's writer).  Otherwise used as std::ifstream is.
class file_in : public std::istream {
public:
    file_in();
    ~file_in() override;
    file_in(const file_in&) = delete;
    file_in& operator=(const file_in&) = delete;
    // Opens the file-system path; on a failure the stream is failed, as std::ifstream's open is.
    void open(const char* fs_path, std::ios::openmode mode = std::ios::in);
    void open(const std::string& fs_path, std::ios::openmode mode = std::ios::in) { open(fs_path.c_str(), mode); }
    // Opens a text file within the bounds above: one past them (a line of a whole sparse file,
    // a link to an endless file of the system) is refused after at most TEXT_FILE_MAX bytes are
    // looked at and before any is read, the stream failed and checked() saying why; one within
    // them reads as open() gives it, and never further than TEXT_FILE_MAX bytes should it grow.
    void open_text(const char* fs_path);
    const text_check& checked() const { return check_; }
    bool is_open() const { return buf_.f != nullptr; }
    void close();

private:
    struct file_buf : std::streambuf {
        FILE* f = nullptr;
        char data[8192];
        long left = -1;                            // bytes it may still read, -1 without a bound
        void forget() { setg(data, data, data); }  // nothing read ahead
        int_type underflow() override;
    };
    file_buf buf_;
    text_check check_;
};

// Reads a whole text file within the bounds into *out; false when it does not open or is past
// them (*check, when given, says which).
bool read_text_file(const char* fs_path, std::string* out, text_check* check = nullptr);

extern file_in inf[2];     // the two input streams; readers work on inf[inf_use]
extern int inf_use;        // 0 or 1, set by the caller before inf_open and the scanners
extern int inf_is_bin[2];  // per input stream: 1 opened as a binary kind
extern int rev_inf_bin;    // the last binary file opened is big-endian
extern char x_eln;         // line-end character of the last text file opened
extern std::ofstream ouf;  // the one output stream; the caller writes the payload and closes it

// Shared 500-byte scratch string: receives the rest of a text file's version line and serves the
// menus reader and str_switch as a temporary.
extern char C_s[500];

int file_kind_is_binary(int ftype);

// Turns the ':' (and '\') folder separators of a resource path into the platform's, in place,
// from index 2 on (a drive letter's colon survives) and never inside the program folder.
void set_dir_chars(char* path);

// The form the data-file writer gives a path, in place: set_dir_chars, then the last three
// characters in lower case (a name ending "SAV" is written ending "sav").
void ouf_path_form(char* path);

// Opens ouf on C_path (replacing the file) and writes the header; 1 when good.  Applies
// ouf_path_form to the path, in place.  A file that
// cannot be created raises the save-failure notice and gives 0.
int ouf_open(char* C_path, int ftype, int version);
// The notice of a file that cannot be written, naming C_path (a notice: the caller goes on).
void save_failure_notice(const char* C_path);
// The 5-byte header of a binary kind: 'i' and the version, little-endian.
void ouf_binary_header(unsigned char* out, int version);
// Makes `n` bytes the whole new content of the file at C_path (ouf_path_form applied, in place):
// written into a temporary file beside it with every write checked, then renamed over it, so a
// full disk or a kill midway leaves the old file as it was.  A symbolic link or anything but a
// regular file in its place is refused, not written through.  On a failure the log says why,
// the save-failure notice follows when `notice` is set, and 0 is returned.  The temporary file is
// the file's name between tmp_prefix and tmp_suffix, in the same folder.
int ouf_replace(char* C_path, const void* bytes, size_t n, int notice, const char* tmp_prefix = "",
                const char* tmp_suffix = ".tmp");
// Opens inf[inf_use], checks the header and leaves the stream at the payload; 1 when good.
// A missing file, an unknown order mark or (with alert_bad_version 0) another version give 0
// quietly; another version with alert_bad_version 1 is fatal.  A text kind is opened within the
// text files' bounds: past them it gives 0, with the reason in the log and in inf_refusal().
int inf_open(char* C_path, int ftype, int version, int alert_bad_version);
// Why the last inf_open refused a text file past its bounds, in a sentence; "" otherwise.
const char* inf_refusal();

int intscan(const char* fname);                       // one integer; then scancheck(fname)
float fltscan(const char* fname);                     // one float; then scancheck(fname)
void rln(const char* fname);                          // skips the rest of the line; then scancheck(fname)
void wrdscan(char* C_string, int dim, int forcelen);  // one blank-delimited word
void strscan(char* C_string, int dim);                // binary: dim raw bytes; text: the rest of the line
// 1 while the current input stream is good.  After a failure the labels "prefs" and "checklist"
// close it quietly; any other label is a fatal "File-scanning error!".
int scancheck(const char* fname);
void rev_byte_order4(unsigned char* retval);
