/*
 * Sends feedback mails through ErrorManager to a listener in a child process and reads the session
 * and messages it wrote to disk. A test starts an SmtpSink in some mode, points the settings at
 * its port with use() and calls send(), which turns the outcome into text. The time of the last
 * sent mail is kept in SaveSystem and limits how soon the next may go. Clock and settings are
 * static, so the fixture replaces them for a test and restores them afterwards.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "control/SpineFixture.h"
#include "services/ErrorManager.h"

namespace vexlo {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

// The SMTP listener of tests/support, started on loopback in one of its modes.
class SmtpSink {
public:
    // The mode also names the output folder, so several listeners can share one parent folder
    // without mixing their files.
    SmtpSink(const fs::path& dir, const std::string& mode) : out_(dir / mode) {
        fs::create_directories(out_);
        int pipefd[2];
        if (::pipe(pipefd) != 0) throw std::runtime_error("pipe");
        // The child sends its standard output into the pipe and becomes the Python script. If that
        // cannot be started it exits with 127 and does not carry on as a second test process.
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(pipefd[1], 1);
            ::close(pipefd[0]);
            const std::string script = std::string(VEXLO_SOURCE_DIR) + "/tests/support/smtp_sink.py";
            const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string(), out = out_.string();
            ::execlp("python3", "python3", script.c_str(), "--cert", cert.c_str(), "--key", key.c_str(), "--out",
                     out.c_str(), "--mode", mode.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipefd[1]);
        FILE* f = ::fdopen(pipefd[0], "r");
        // Blocks until the script prints its port, so the constructor does not return before that.
        // If the script dies first, the read meets the end of the pipe and the port becomes 0,
        // which the tests check. This relies on the parent having closed its own writing end
        // above.
        if (!f || std::fscanf(f, "%d", &port_) != 1) port_ = 0;
        if (f) std::fclose(f);
    }
    // The listener is killed and then waited for, so no process is left over after the test.
    ~SmtpSink() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    int port() const { return port_; }
    std::string session() const { return read(out_ / "session.log"); }
    std::string message() const { return read(out_ / "message-1.eml"); }
    int messages() const {
        int n = 0;
        // Each comparison adds 1 or 0, so session.log is not counted.
        for (auto& e : fs::directory_iterator(out_)) n += e.path().extension() == ".eml";
        return n;
    }

private:
    // A missing file reads as an empty string, so looking for expected text in it fails with an
    // ordinary test message.
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path out_;
    pid_t pid_ = -1;
    int port_ = 0;
};

class ErrorManagerTest : public testing::SpineFixture {
protected:
    // Made once for the suite, as all listeners can share one certificate. It is self-signed, so
    // the client is given the same file as its authority in use().
    static void SetUpTestSuite() {
        certs = fs::temp_directory_path() / ("vexlo_smtp_" + std::to_string(::getpid()));
        fs::create_directories(certs);
        const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost"
                                " -addext subjectAltName=IP:127.0.0.1 -keyout " +
                                (certs / "key.pem").string() + " -out " + (certs / "cert.pem").string() +
                                " >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << "openssl could not make the test certificate";
    }
    static void TearDownTestSuite() { fs::remove_all(certs); }
    void SetUp() override {
        SpineFixture::SetUp();
        ASSERT_TRUE(SaveSystem::Init());
        now = Clock::from_time_t(1767225600);  // 2026-01-01 00:00 UTC
        // The replacement refers to this fixture, so TearDown must put the real clock back before
        // the fixture is destroyed.
        ErrorManager::Now = [this] { return now; };
    }
    void TearDown() override {
        ErrorManager::Now = [] { return Clock::now(); };
        ErrorManager::ResetSettings();
        SpineFixture::TearDown();
    }
    void use(const SmtpSink& sink, const std::string& password = "s3cret-pass") {
        ErrorManager::MailSettings m;
        m.smtp.host = "127.0.0.1";
        m.smtp.port = sink.port();
        m.smtp.user = "sender";
        m.smtp.password = password;
        m.smtp.from = "sender@vexlo.test";
        m.smtp.ca_file = (certs / "cert.pem").string();
        m.smtp.connect_timeout_ms = 2000;
        // Keeps the case with the silent server to about two seconds instead of a long wait.
        m.smtp.total_timeout_ms = 2000;
        m.destinationAddressPublicTriage = "inbox@vexlo.test";
        ErrorManager::SetSettings(m);
    }
    // A thrown error becomes its message, so success and failure can be compared as plain strings.
    std::string send(const std::string& text, const std::string& contact = "", bool debug = false) {
        try {
            ErrorManager::feedback_send(text, contact, debug);
            return "sent";
        } catch (const std::exception& e) {
            return e.what();
        }
    }
    static inline fs::path certs;
    Clock::time_point now;
};

// Exactly the minimum length of a message. Without its first letter, at 23, it is refused.
const std::string k24 = "abcdefghijklmnopqrstuvwx";

TEST_F(ErrorManagerTest, AMessageReachesTheInboxOverTlsWithItsSubjectAndBody) {
    SmtpSink sink(certs, "ok");
    ASSERT_GT(sink.port(), 0);
    use(sink);
    // The line break sits early, so it falls inside the part used for the subject. There it turns
    // into one space, and the subject ends after 48 characters, in the middle of "here". The body
    // keeps the break.
    const std::string text = "123456789\r\nafter the break, a long enough text here";
    EXPECT_EQ(send(text, "  someone@gmail.com "), "sent");
    ASSERT_EQ(sink.messages(), 1);
    const std::string m = sink.message();
    EXPECT_NE(m.find("Subject: VEXLO GROVAK V: " + eng::Application::version() + " 123456789 after the break, a long enough text he\r\n"),
              std::string::npos)
        << m;
    EXPECT_NE(m.find(">>01/01/2026 00:00<< V: " + eng::Application::version() + "\r\nDevice:Desktop."), std::string::npos) << m;
    EXPECT_NE(m.find("\r\n123456789\r\nafter the break"), std::string::npos) << "the body keeps the line break";
    // The contact keeps its spaces, two in front and one behind, but its @ and its dot are written
    // out as words.
    EXPECT_NE(m.find("\r\n|   someoneATFIRSTPROVIDERDOTcom \r\n"), std::string::npos) << m;
    const std::string session = sink.session();
    EXPECT_NE(session.find("plain STARTTLS"), std::string::npos);
    EXPECT_EQ(session.find("plain AUTH"), std::string::npos) << "the login waits for TLS";
    EXPECT_NE(session.find("tls AUTH"), std::string::npos);
    // A successful send stores the replaced time, from which the waiting period for the next one
    // is counted.
    EXPECT_EQ(SaveSystem::GetString(ErrorManager::LastSentKey), ErrorManager::FormatStamp(now));
}

TEST_F(ErrorManagerTest, SubjectsBlankControlCharactersAndNeverSplitACharacter) {
    const std::string prefix = "VEXLO GROVAK V: " + eng::Application::version() + " ";
    const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
    struct Case {
        std::string text, subject;
    };
    // A subject holds 48 units after its prefix. With 47 letters in front the two-unit emoji would
    // end at 49, so it is dropped whole; with 46 it just fits. A carriage return and line feed
    // together give one space. The literal is split before the f because \x01f would be read as a
    // single escape.
    const Case cases[] = {
        {"short", "short"},
        {"a\rb\nc\r\nd\te\x01" "f", "a b c d e f"},
        {std::string(47, 'x') + emoji + "tail", std::string(47, 'x')},
        {std::string(46, 'x') + emoji + "tail", std::string(46, 'x') + emoji},
        {std::string(60, 'y'), std::string(48, 'y')},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorManager::Subject(c.text), prefix + c.subject) << c.text;
    const std::string m = ErrorManager::Message("a@b", "c@d", prefix + "caf\xC3\xA9", "one\ntwo\rthree");
    EXPECT_NE(m.find("Subject: =?UTF-8?B?"), std::string::npos) << "non-ASCII subjects are encoded";
    // Both lone line feeds and lone carriage returns become the CRLF pairs that mail requires.
    EXPECT_NE(m.find("\r\n\r\none\r\ntwo\r\nthree\r\n"), std::string::npos);
}

TEST_F(ErrorManagerTest, RefusalsAndFailuresKeepTheStamp) {
    // All four run side by side, each with its own port, and the cases pick one by pointer.
    SmtpSink ok(certs, "ok"), refusing(certs, "refuse-login"), plain(certs, "no-starttls"), silent(certs, "silent");
    // One minute short of the limit, so it is still refused, while the case at exactly 120 minutes
    // is let through. Debug skips the wait, and a stamp that cannot be parsed or lies in the
    // future does not block sending.
    const std::string stamp = ErrorManager::FormatStamp(now - std::chrono::minutes(119));
    struct Case {
        const char* what;
        const SmtpSink* sink;
        std::string password;
        std::string stored;  // "lastFeedbackSentTicks" before
        std::string text;
        bool debug;
        std::string result;  // "sent" or the start of the message shown
    };
    const Case cases[] = {
        {"23 units", &ok, "pw", "", k24.substr(1), false, "Body too short (min 24 characters)"},
        {"119 minutes", &ok, "pw", stamp, k24, false, "Cannot send more than one feedback every 120 minutes"},
        {"119 minutes in debug", &ok, "pw", stamp, k24, true, "sent"},
        {"120 minutes", &ok, "pw", ErrorManager::FormatStamp(now - std::chrono::minutes(120)), k24, false, "sent"},
        {"an unparsable stamp", &ok, "pw", "last tuesday", k24, false, "sent"},
        {"a future stamp", &ok, "pw", ErrorManager::FormatStamp(now + std::chrono::minutes(30)), k24, false, "sent"},
        {"no password", &ok, "", "", k24, false, "Feedback is not configured"},
        {"refused login", &refusing, "pw", "", k24, false, "Sending the mail failed"},
        {"no STARTTLS", &plain, "pw", "", k24, false, "Sending the mail failed"},
        {"silent server", &silent, "pw", "", k24, false, "Sending the mail failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.sink->port(), 0);
        use(*c.sink, c.password);
        // An empty entry means that no stamp exists at all, so the key is deleted and not set to
        // an empty string.
        if (c.stored.empty()) SaveSystem::DeleteKey(ErrorManager::LastSentKey);
        else SaveSystem::SetString(ErrorManager::LastSentKey, c.stored);
        const std::string result = send(c.text, "", c.debug);
        // Searching backwards from position 0 matches only at the start, so the message may go on
        // with more detail after the expected words.
        EXPECT_EQ(result.rfind(c.result, 0), 0u) << result;
        const std::string after = SaveSystem::GetString(ErrorManager::LastSentKey, "");
        // A refused or failed send leaves the stamp as it was, so the user does not have to wait
        // 120 minutes after a mail that did not go out.
        EXPECT_EQ(after, c.result == "sent" ? ErrorManager::FormatStamp(now) : c.stored);
        EXPECT_EQ(result.find("pw"), std::string::npos) << "the password is never shown";
    }
    EXPECT_EQ(plain.session().find("AUTH"), std::string::npos) << "no password without TLS";
}

}  // namespace
}  // namespace vexlo
