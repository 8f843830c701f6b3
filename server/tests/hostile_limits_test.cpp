// Floods against the server's limits: sign-in counters that a flood of made-up addresses must
// not wipe, a hashing queue one client must not fill, uploads and PDF imports that must not
// take the server's memory or time. Each client comes from an address of its own (the whole of
// 127.0.0.0/8 reaches the loopback interface).
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <limits>
#include <set>
#include <thread>
#include <vector>

#include "test_support.hpp"

namespace quillara::testing {
namespace {

using nlohmann::json;
namespace net = boost::asio;
namespace bhttp = boost::beast::http;

// One request from the loopback address `source` (the connection closes after it).
Response request_from(const std::string& source, int port, const std::string& method,
                      const std::string& target, const std::string& body = "",
                      const std::string& token = "") {
  // Opens a socket, binds it to source with port 0 so the server sees that address as the peer,
  // and connects to 127.0.0.1. A failed connect records a test failure and returns the
  // default-built Response.
  Response out;
  net::io_context io;
  net::ip::tcp::socket socket(io);
  boost::beast::error_code ec;
  socket.open(net::ip::tcp::v4(), ec);
  socket.bind({net::ip::make_address(source), 0}, ec);
  socket.connect({net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)}, ec);
  if (ec) {
    ADD_FAILURE() << "cannot connect from " << source << ": " << ec.message();
    return out;
  }
  // Only GET and POST are told apart, and any other method goes out as POST.
  bhttp::request<bhttp::string_body> req{method == "GET" ? bhttp::verb::get : bhttp::verb::post,
                                         target, 11};
  req.set(bhttp::field::host, "127.0.0.1");
  // Each call uses its own connection, which the server is asked to close after its one reply.
  req.set(bhttp::field::connection, "close");
  if (!token.empty()) {
    req.set(bhttp::field::authorization, "Bearer " + token);
  }
  // Requests other than GET carry the body as JSON, and prepare_payload sets Content-Length from
  // it.
  if (method != "GET") {
    req.set(bhttp::field::content_type, "application/json");
    req.body() = body;
    req.prepare_payload();
  }
  bhttp::write(socket, req, ec);
  boost::beast::flat_buffer buffer;
  bhttp::response_parser<bhttp::string_body> parser;
  // The parser's body limit is lifted so large replies are read whole.
  parser.body_limit(std::numeric_limits<std::uint64_t>::max());
  bhttp::read(socket, buffer, parser, ec);
  // Without a complete head there is no status, so the untouched Response comes back.
  if (!parser.is_header_done()) {
    return out;
  }
  out.status = static_cast<int>(parser.get().result_int());
  out.body = parser.get().body();
  // A body that is not JSON leaves json as null rather than a discarded value.
  out.json = json::parse(out.body, nullptr, false);
  if (out.json.is_discarded()) {
    out.json = nullptr;
  }
  return out;
}

Response sign_in_from(const std::string& source, TestServer& s, const std::string& email,
                      const std::string& password) {
  return request_from(source, s.port(), "POST", "/api/auth/login",
                      json{{"email", email}, {"password", password}}.dump());
}

TEST(HostileLimits, MadeUpAddressesCannotWipeAnAccountsSignInCount) {
  // The limiter keeps at most 50 keys, far fewer than the 200 made-up addresses below. This shows
  // whether a full key table drops the account's count.
  TestServer s([](Options& o) { o.limiter_keys = 50; });
  const std::string attacker = "127.0.0.1";
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(sign_in_from(attacker, s, demo("learner6"), "guess-" + std::to_string(i)).status,
              401);
  }
  EXPECT_EQ(sign_in_from(attacker, s, demo("learner6"), "guess-5").status, 429);
  // Far more made-up addresses than the limiter keeps keys, from many clients so that no
  // client's own total stops them.
  for (int i = 0; i < 200; ++i) {
    const std::string from = "127.0.9." + std::to_string(1 + i / 20);
    sign_in_from(from, s, "nobody" + std::to_string(i) + "@example.test", "x");
  }
  const auto after = sign_in_from(attacker, s, demo("learner6"), "quillara-demo");
  EXPECT_EQ(after.status, 429) << "the account's count from that client was forgotten";
  // Another client still signs in to the account.
  EXPECT_EQ(sign_in_from("127.0.0.3", s, demo("learner6"), "quillara-demo").status, 200);
}

TEST(HostileLimits, OneClientCountsItsFailuresOverAllAddresses) {
  TestServer s;
  int refused = 0;
  // 110 failures from one client, each against a different made-up address. Ten of the 110 are
  // refused, so the limit counts a client's failures across every address it tries.
  for (int i = 0; i < 110; ++i) {
    refused +=
        sign_in_from("127.0.0.4", s, "made-up" + std::to_string(i) + "@example.test", "x").status ==
        429;
  }
  EXPECT_EQ(refused, 10) << "100 failed sign-ins per client in 15 minutes";
  EXPECT_EQ(sign_in_from("127.0.0.4", s, demo("learner7"), "quillara-demo").status, 429);
  EXPECT_EQ(sign_in_from("127.0.1.4", s, demo("learner7"), "quillara-demo").status, 200);
}

TEST(HostileLimits, OneClientCannotFillTheHashingQueue) {
  // Real password hashes, one at a time, so the queue fills as it would under load.
  TestServer s([](Options& o) {
    // Real hashing runs with one worker and 16 queue places, and each caller waits up to five
    // seconds for a place.
    o.fast_hash = false;
    o.hash_concurrency = 1;
    o.hash_queue = 16;
    o.hash_wait = std::chrono::seconds(5);
    o.demo_password = "quillara-demo";
  });
  std::atomic<bool> stop{false};
  std::vector<std::thread> flood;
  for (int t = 0; t < 40; ++t) {
    flood.emplace_back([&, t] {
      for (int i = 0; !stop; ++i) {
        sign_in_from("127.0.0.5", s,
                     "r" + std::to_string(t) + "-" + std::to_string(i) + "@example.test", "x");
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto victim = sign_in_from("127.1.0.5", s, demo("learner8"), "quillara-demo");
  // The flood threads poll the atomic stop. Each thread finishes its current request before join
  // returns.
  stop = true;
  for (auto& t : flood) {
    t.join();
  }
  // The other client's sign-in still succeeds, so one client cannot hold every place in the queue.
  EXPECT_EQ(victim.status, 200) << victim.body;
}

// Sends a request head announcing `length` bytes of body and no body; the answer read within
// three seconds (status 0 when none came, as when the server waits for the body).
int answer_to_announced_body(int port, const std::string& target, std::size_t length,
                             const std::string& token) {
  net::io_context io;
  net::ip::tcp::socket socket(io);
  socket.connect({net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
  const std::string head =
      "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token +
      "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(length) +
      "\r\n\r\n";
  // Only the head is written and the body never follows, so any answer within three seconds was
  // decided from the head alone.
  net::write(socket, net::buffer(head));
  // SO_RCVTIMEO makes recv give up after three seconds without data, which yields 0 below.
  timeval wait{3, 0};
  ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  char buf[512];
  const auto n = ::recv(socket.native_handle(), buf, sizeof buf - 1, 0);
  // A status line needs at least 12 bytes, and its three-digit code sits at offsets 9 to 11, right
  // after "HTTP/1.1 ".
  if (n < 12) {
    return 0;
  }
  return std::atoi(std::string(buf + 9, 3).c_str());
}

// Each three-byte group becomes four characters, with '=' standing for each byte missing from the
// last group. Worked: 5 bytes give one full group and a two-byte group, 8 characters ending in one
// '='.
std::string base64(const std::string& bytes) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const auto n = bytes.size() - i;
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (n > 1 ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0) |
                       (n > 2 ? static_cast<unsigned char>(bytes[i + 2]) : 0);
    out += abc[(v >> 18) & 63];
    out += abc[(v >> 12) & 63];
    out += n > 1 ? abc[(v >> 6) & 63] : '=';
    out += n > 2 ? abc[v & 63] : '=';
  }
  return out;
}

TEST(HostileLimits, UploadBodiesAreLimitedByRoleAndPurposeBeforeTheyAreRead) {
  // Large bodies share an 8 MB memory budget, which a 12 MiB announcement cannot fit whoever sends
  // it.
  TestServer s([](Options& o) { o.body_memory_mb = 8; });
  const std::string learner = s.login(demo("learner"));
  const std::string publisher = s.login(demo("publisher"));
  constexpr std::size_t kMiB = 1024 * 1024;
  struct Case {
    const char* what;
    std::string target;
    std::string token;
    std::size_t length;
    int status;
  };
  // A learner announcing 10 MiB exceeds what an avatar may take. A publisher naming purpose=logo
  // in the query meets that purpose's limit at 4 MiB. A publisher's 12 MiB upload is answered 503
  // for the shared budget.
  const std::vector<Case> cases = {
      {"a learner may only send an avatar's worth", "/api/media/upload", learner, 10 * kMiB, 413},
      {"the named purpose sets the limit", "/api/media/upload?purpose=logo", publisher, 4 * kMiB,
       413},
      {"large bodies share a memory budget", "/api/media/upload", publisher, 12 * kMiB, 503},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(answer_to_announced_body(s.port(), c.target, c.length, c.token), c.status) << c.what;
  }
}

TEST(HostileLimits, ParallelUploadsStayWithinTheQuota) {
  // A 1 MB quota fits at most ten of these 102,408-byte files: ten make 1,024,080 bytes and eleven
  // make 1,126,488. That holds whatever order the 30 parallel uploads land in.
  TestServer s([](Options& o) { o.upload_quota_mb = 1; });
  const std::string learner = s.login(demo("learner2"));
  const std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + std::string(100 * 1024, 'x');
  const std::string body =
      json{{"purpose", "avatar"}, {"content_type", "image/png"}, {"data_base64", base64(png)}}
          .dump();
  std::vector<std::future<int>> uploads;
  for (int i = 0; i < 30; ++i) {
    uploads.push_back(std::async(std::launch::async, [&] {
      return s.request("POST", "/api/media/upload", body, learner).status;
    }));
  }
  int stored = 0;
  for (auto& u : uploads) {
    const int status = u.get();
    // Besides success, the only accepted answers are a quota refusal (413) and a rate refusal
    // (429).
    EXPECT_TRUE(status == 201 || status == 413 || status == 429) << status;
    stored += status == 201;
  }
  EXPECT_LE(stored * png.size(), std::size_t{1024} * 1024) << stored << " files kept";
}

// A PDF whose pages all draw one content stream of `shows` lines of text.
std::string shared_stream_pdf(int pages, int shows) {
  // BT starts a text object using font F1 at size 10, moves to 20 800 and sets a 12-point leading.
  // Each ' operator then moves to the next line and shows its string.
  std::string content = "BT /F1 10 Tf 20 800 Td 12 TL\n";
  for (int i = 0; i < shows; ++i) {
    content += "(The tide comes in twice a day along the coast) '\n";
  }
  content += "ET\n";
  // Objects are numbered from 1 in list order: catalog, page tree (filled in once the pages are
  // known), font, then the shared content stream as object 4. Pages therefore start at object 5.
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream"};
  std::string kids;
  for (int p = 0; p < pages; ++p) {
    kids += std::to_string(5 + p) + " 0 R ";
    // Every page points at the same content stream 4 0 R. So a small file makes the reader handle
    // that stream once per page, pages times shows lines in all.
    objects.push_back(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R "
        ">> >> /Contents 4 0 R >>");
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // The xref table needs each object's byte offset, taken before the object is appended.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  // Entry 0 is the free-list head, followed by one 20-byte entry per object with its offset in ten
  // digits. The /Size value counts entry 0 as well.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const auto o : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
    pdf += line;
  }
  // startxref gives the byte offset where the xref table begins.
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

constexpr const char* kBoundary = "----quillara-limits";

// Two parts separated by kBoundary: a meta field asking for one question per page, then the PDF as
// a file field. The final boundary ends with "--".
std::string import_form(const std::string& pdf) {
  const std::string b = kBoundary;
  return "--" + b +
         "\r\nContent-Disposition: form-data; name=\"meta\"\r\n\r\n{\"questions_per_page\": "
         "1}\r\n--" +
         b +
         "\r\nContent-Disposition: form-data; name=\"pdf\"; filename=\"a.pdf\"\r\n"
         "Content-Type: application/pdf\r\n\r\n" +
         pdf + "\r\n--" + b + "--\r\n";
}

Response import(TestServer& s, const std::string& pdf, const std::string& token) {
  return s.request("POST", "/api/wizard/pdf-import", import_form(pdf), token,
                   {{"Content-Type", std::string("multipart/form-data; boundary=") + kBoundary}});
}

TEST(HostileLimits, APdfImportHasADeadlineAndABoundOnItsText) {
  TestServer s([](Options& o) {
    o.wizard_deadline = std::chrono::seconds(2);
    o.wizard_max_text_bytes = 32 * 1024;  // about ten pages of this PDF
  });
  const std::string publisher = s.login(demo("publisher"));
  // Twenty pages of 2000 lines each exceed the text bound, giving pdf_too_much_text.
  const auto wordy = import(s, shared_stream_pdf(20, 2000), publisher);
  EXPECT_EQ(wordy.status, 422) << wordy.body;
  EXPECT_EQ(wordy.json["error"], "pdf_too_much_text");

  // This second server has no text bound. Only the two-second deadline can stop 400 pages of
  // 20,000 lines, 8,000,000 line shows in all.
  TestServer slow_server([](Options& o) {
    o.wizard_deadline = std::chrono::seconds(2);
    o.wizard_max_text_bytes = SIZE_MAX;
  });
  const auto started = std::chrono::steady_clock::now();
  const auto slow =
      import(slow_server, shared_stream_pdf(400, 20000), slow_server.login(demo("publisher")));
  EXPECT_EQ(slow.status, 422) << slow.body;
  EXPECT_EQ(slow.json["error"], "pdf_too_demanding");
  // The refusal must arrive well within 20 seconds, and a small import afterwards must still
  // succeed on the same server.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  const auto fine = import(slow_server, shared_stream_pdf(2, 3), slow_server.login(demo("editor")));
  EXPECT_EQ(fine.status, 201) << fine.body;
}

TEST(HostileLimits, AnImportStopsWhenItsClientGoesAway) {
  TestServer s;
  // The heavy form is built once and sent by both clients.
  const std::string heavy = import_form(shared_stream_pdf(400, 20000));
  // Both import places taken by clients that send their PDF and leave.
  for (const char* who : {"publisher", "editor"}) {
    const std::string token = s.login(demo(who));
    net::io_context io;
    net::ip::tcp::socket socket(io);
    socket.connect({net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(s.port())});
    // The raw request is written in full, then the socket closes when it leaves scope at the end
    // of the iteration. The 300 ms pause lets the server take up each import before the next
    // arrives.
    const std::string head =
        "POST /api/wizard/pdf-import HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
        token + "\r\nContent-Type: multipart/form-data; boundary=" + kBoundary +
        "\r\nContent-Length: " + std::to_string(heavy.size()) + "\r\n\r\n";
    net::write(socket, net::buffer(head));
    net::write(socket, net::buffer(heavy));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  // The places free up within moments, not after hours.
  const std::string other = s.login(demo("multi"));
  int status = 0;
  // Up to 50 tries 200 ms apart, about ten seconds, for a small import to find a free place.
  for (int i = 0; i < 50 && status != 201; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    status = import(s, shared_stream_pdf(2, 3), other).status;
  }
  EXPECT_EQ(status, 201);
}

TEST(HostileLimits, TimesOutsideTheCalendarAreRefused) {
  struct Case {
    const char* text;
    bool valid;
  };
  // Rejected: years outside the accepted range, days past a month's end, a leap day in a common
  // year, month 13, hour 24, second 60, a leading space, a signed year and a one-digit month.
  // Fractional seconds and a +00:00 zone are accepted.
  const std::vector<Case> cases = {
      {"2026-03-02T08:00:00Z", true},      {"2028-02-29T23:59:59.999Z", true},
      {"2199-12-31T00:00:00+00:00", true}, {"9999-01-01T00:00:00Z", false},
      {"2026-02-31T10:00:00Z", false},     {"2027-02-29T10:00:00Z", false},
      {"2026-04-31T10:00:00Z", false},     {"2026-13-01T10:00:00Z", false},
      {"2026-01-01T24:00:00Z", false},     {"2026-01-01T10:00:60Z", false},
      {"1800-01-01T00:00:00Z", false},     {" 2026-01-01T10:00:00Z", false},
      {"+026-01-01T10:00:00Z", false},     {"2026-1-01T10:00:00Z", false},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_iso(c.text);
    EXPECT_EQ(parsed.has_value(), c.valid) << c.text;
    if (parsed) {
      // Valid times must round-trip through to_iso to the second. Only the first 19 characters are
      // compared, so fractions and zone suffixes are not.
      EXPECT_EQ(to_iso(*parsed).substr(0, 19), std::string(c.text).substr(0, 19)) << c.text;
    }
  }
  // The server refuses them where a time is taken.
  TestServer s;
  const std::string teacher = s.login(demo("teacher"));
  // The same refusals hold at the API: an out-of-range or impossible due_at gets 400 with
  // bad_due_at.
  for (const char* due : {"9999-01-01T00:00:00Z", "2026-02-31T10:00:00Z"}) {
    const auto r = s.post(
        "/api/assignments",
        {{"class_id", "c-7a"}, {"book_id", "bk-light"}, {"title", "Far away"}, {"due_at", due}},
        teacher);
    EXPECT_EQ(r.status, 400) << due << ": " << r.body;
    EXPECT_EQ(r.json["error"], "bad_due_at") << due;
  }
}

// One question with two options, the second marked right, to be answered within 20 seconds.
json quiz() {
  return {{"title", "Warm-up"},
          {"questions",
           {{{"stem", "2 + 2"}, {"options", {"3", "4"}}, {"correct", 1}, {"seconds", 20}}}}};
}

TEST(HostileLimits, QuizCodesAreDrawnEvenly) {
  TestServer s;
  const std::string teacher = s.login(demo("teacher"));
  std::set<int> residues;
  for (int i = 0; i < 40; ++i) {
    const auto r = s.post("/api/live-quiz", quiz(), teacher);
    ASSERT_EQ(r.status, 201) << r.body;
    // Each code is a string of digits, and its remainder mod 16 is collected. If codes were drawn
    // evenly, 40 draws hitting at most 3 of 16 remainders would have a chance below C(16,3) ×
    // (3/16)^40, about 4.5 × 10^-27.
    residues.insert(std::stoi(r.json["pin"].get<std::string>()) % 16);
  }
  // Forty even draws leave fewer than four of sixteen remainders with no real chance.
  EXPECT_GE(residues.size(), 4u);
}

TEST(HostileLimits, ParallelCodeGuessesStopAtTheLimitAndAClassStillJoins) {
  TestServer s;
  const std::string teacher = s.login(demo("teacher"));
  const auto room = s.post("/api/live-quiz", quiz(), teacher);
  const std::string pin = room.json["pin"];
  // Picks a code that differs from the real one, whichever that is.
  const std::string wrong = pin == "000001" ? "000002" : "000001";
  const std::string guesser = s.login(demo("learner9"));
  std::vector<std::future<int>> guesses;
  // 100 parallel wrong codes come from one learner, and at most ten may reach the check and get
  // 404.
  for (int i = 0; i < 100; ++i) {
    guesses.push_back(std::async(std::launch::async, [&] {
      return s.post("/api/live-quiz/join", {{"pin", wrong}, {"display_name", "G"}}, guesser).status;
    }));
  }
  int checked = 0;
  for (auto& g : guesses) {
    checked += g.get() == 404;
  }
  EXPECT_LE(checked, 10);
  // Others behind the same address mistyped too; the right code still lets a learner in.
  for (const char* who : {"learner10", "learner11"}) {
    const std::string token = s.login(demo(who));
    for (int i = 0; i < 10; ++i) {
      s.post("/api/live-quiz/join", {{"pin", wrong}, {"display_name", "T"}}, token);
    }
  }
  // After those 120 wrong tries from the address, a learner with the right code must still get in.
  const auto joined = s.post("/api/live-quiz/join", {{"pin", pin}, {"display_name", "Ada"}},
                             s.login(demo("learner")));
  EXPECT_EQ(joined.status, 200) << joined.body;
}

TEST(HostileLimits, OneClientCanAskForOnlySoManyResetMails) {
  TestServer s;
  int refused = 0;
  for (int i = 0; i < 25; ++i) {
    const auto r =
        request_from("127.0.0.6", s.port(), "POST", "/api/auth/forgot",
                     json{{"email", "someone" + std::to_string(i) + "@example.test"}}.dump());
    refused += r.status == 429;
  }
  EXPECT_EQ(refused, 5) << "20 reset mails per client in an hour";
  EXPECT_EQ(request_from("127.0.1.6", s.port(), "POST", "/api/auth/forgot",
                         json{{"email", "someone@example.test"}}.dump())
                .status,
            200);
}

}  // namespace
}  // namespace quillara::testing
