// The server program's options, run as a player runs it: --help prints the usage and ends well,
// a wrong option ends with what is wrong and the usage.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/spawn.h"
#include "support/temp_dir.h"

namespace {

// Finds the server beside the running test program, whatever the working directory, so both must
// lie in the same folder: /b/some_test gives /b/quarrant_server. If the link can't be read, self
// is empty and the result is plain "/quarrant_server".
std::string server_program() {
    char p[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", p, sizeof p - 1);
    // readlink writes no terminator, so the text's length comes from n.
    const std::string self = n > 0 ? std::string(p, size_t(n)) : std::string();
    return self.substr(0, self.rfind('/')) + "/quarrant_server";
}

// A file that can't be opened reads as an empty string, just like one with nothing in it.
std::string read_file(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace

TEST(ServerProgram, HelpPrintsTheUsageAndAWrongOptionSaysWhatIsWrong) {
    const std::string dir = make_temp_dir("qr_server_options");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* out;
        const char* err;
    };
    // The refused numbers lie one step outside their ranges (0 for 1..600, 1 for 2..60, 21 for
    // 1..20), and --help must also win after another option.
    const Case cases[] = {
        {{"--help"}, 0, "usage: quarrant_server [--address A]", ""},
        {{"--players", "3", "--help"}, 0, "usage: quarrant_server [--address A]", ""},
        {{"--bogus"}, 2, "", "quarrant_server: unknown or incomplete option --bogus\nusage: quarrant_server"},
        {{"--hold", "0"}, 2, "", "quarrant_server: --hold takes 1..600 seconds\nusage:"},
        // the pings go out once a second: a second of silence would drop every player
        {{"--idle", "1"}, 2, "", "quarrant_server: --idle takes 2..60 seconds\nusage:"},
        {{"--per-network", "21"}, 2, "", "quarrant_server: --per-network takes 1..20\nusage:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        quicktest::spawn_setup run;
        run.out = dir + "out.txt";
        run.err = dir + "err.txt";
        // The program's own path goes first, as argv[0]; the options under test follow it.
        std::vector<std::string> args = {server_program()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const pid_t pid = quicktest::spawn_program(server_program(), args, run);
        ASSERT_GT(pid, 0);
        int status = -1;
        // The output is complete only once the child has ended, so both files are read after this
        // wait.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The exit status means something only after a normal exit; a child killed by a signal
        // stops the test here.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        const std::string out = read_file(run.out), err = read_file(run.err);
        // Only the beginning is compared, so an empty expectation matches any text; the help cases
        // therefore check err for emptiness separately below.
        EXPECT_EQ(out.compare(0, strlen(c.out), c.out), 0) << out;
        EXPECT_EQ(err.compare(0, strlen(c.err), c.err), 0) << err;
        if (!*c.err) {
            EXPECT_EQ(err, "");
            EXPECT_NE(out.find("[--per-network N]"), std::string::npos) << out;
            EXPECT_NE(out.find("[--hold S]"), std::string::npos) << out;
        }
    }
}

// --version prints the build's one version, the same as the game's, and ends well.
TEST(ServerProgram, VersionIsTheBuildsAndTheGamesToo) {
    const std::string dir = make_temp_dir("qr_server_version");
    // The + 1 keeps the slash, so a program name can be appended directly.
    const std::string folder = server_program().substr(0, server_program().rfind('/') + 1);
    std::string versions[2];
    const char* names[2] = {"quarrant_server", "quarrant"};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(names[k]);
        quicktest::spawn_setup run;
        run.out = dir + "out.txt";
        run.err = dir + "err.txt";
        const std::string exe = folder + names[k];
        const pid_t pid = quicktest::spawn_program(exe, {exe, "--version"}, run);
        ASSERT_GT(pid, 0);
        int status = -1;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        // The blank after the name keeps "quarrant" from matching output that begins
        // "quarrant_server".
        const std::string out = read_file(run.out), name = std::string(names[k]) + " ";
        EXPECT_EQ(read_file(run.err), "");
        // This must hold before the cut below, since substr throws when its start lies past the
        // end.
        ASSERT_EQ(out.compare(0, name.size(), name), 0) << out;
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.back(), '\n');
        // Takes what stands between the name and the final newline: "quarrant 1.2\n" has 13
        // characters and the name with its blank 9, so 13 - 9 - 1 = 3 remain, "1.2".
        versions[k] = out.substr(name.size(), out.size() - name.size() - 1);
        EXPECT_FALSE(versions[k].empty());
        EXPECT_EQ(versions[k].find_first_not_of("0123456789."), std::string::npos) << versions[k];
    }
    EXPECT_EQ(versions[0], versions[1]);
}
