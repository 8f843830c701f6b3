// The tutor's stream: the event framing the client reads, the offline tutor, a configured
// chat-completions service (a small fake on loopback), failures as an `error` event, and the
// record of AI use.
#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <future>
#include <mutex>
#include <thread>

#include "core/text.hpp"
#include "core/tutor_rules.hpp"
#include "db/database.hpp"
#include "test_support.hpp"

namespace quillara::testing {
namespace {

using nlohmann::json;
namespace net = boost::asio;
namespace bhttp = boost::beast::http;
using tcp = net::ip::tcp;

// One server-sent event: the name from its "event: " line and its "data: " line parsed as JSON.
struct Event {
  std::string name;
  json data;
};

// Reads a stream as the client does: blocks ended by a blank line, and in each the first
// "event: " and "data: " lines.
std::vector<Event> events_of(const std::string& body) {
  std::vector<Event> out;
  std::size_t start = 0;
  // Each "\n\n" ends a block, and start moves past the separator. A block without a data line,
  // such as a comment, yields no event.
  for (auto cut = body.find("\n\n"); cut != std::string::npos; cut = body.find("\n\n", start)) {
    const std::string block = body.substr(start, cut - start);
    start = cut + 2;
    Event e;
    bool has_data = false;
    std::size_t line_start = 0;
    // Using <= also reads a last line with no trailing newline, and std::min turns npos into the
    // block's end.
    while (line_start <= block.size()) {
      const auto end = std::min(block.find('\n', line_start), block.size());
      const std::string line = block.substr(line_start, end - line_start);
      // Only the first event line and the first data line of a block count; later ones are
      // ignored.
      if (line.rfind("event: ", 0) == 0 && e.name.empty()) {
        e.name = line.substr(7);
      } else if (line.rfind("data: ", 0) == 0 && !has_data) {
        // json::parse throws on data that is not JSON, which fails the test that called it.
        e.data = json::parse(line.substr(6));
        has_data = true;
      }
      line_start = end + 1;
    }
    if (has_data) {
      out.push_back(std::move(e));
    }
  }
  // start reaches body.size() only when the body ends exactly on a separator; any leftover bytes
  // mean a cut-off event.
  EXPECT_EQ(start, body.size()) << "the stream ends inside an event";
  return out;
}

// Joins the text of every token event in order and skips events of every other name.
std::string answer_of(const std::vector<Event>& events) {
  std::string text;
  for (const auto& e : events) {
    if (e.name == "token") {
      text += e.data["text"].get<std::string>();
    }
  }
  return text;
}

// The request as the client builds it.
json chat(const std::string& question, const std::string& material = "") {
  // The system line, with the material appended when given, is followed by one earlier exchange
  // and the new question. The tests compare the forwarded messages and max_tokens 500 with this
  // body.
  std::string system =
      "You are Lumetra Tutor, a patient tutor inside a digital textbook.\nAlways answer in "
      "English.\nKeep answers short (under 120 words), concrete and encouraging.\nExplain the "
      "reasoning instead of only repeating the answer.";
  if (!material.empty()) {
    system += "\nCurrent material: " + material;
  }
  return {{"agent", "tutor"},
          {"max_tokens", 500},
          {"messages",
           {{{"role", "system"}, {"content", system}},
            {{"role", "user"}, {"content", "Earlier question"}},
            {{"role", "assistant"}, {"content", "Earlier answer"}},
            {{"role", "user"}, {"content", question}}}}};
}

// The offline tutor cases expect their quoted sentences to come from this text.
const std::string kMaterial =
    "Light and Colour — Rays and shadows. Light travels in straight lines. A ray is the path "
    "light takes. Where an object blocks the rays, a shadow forms.";

// A chat-completions service on a free loopback port: each request is answered with a status
// and a body sent in pieces (chunked), then the connection closes.
class FakeAi {
 public:
  struct Answer {
    int status = 200;
    std::vector<std::string> chunks;
  };
  using Handler = std::function<Answer()>;
  // Binding to port 0 on loopback picks a free port, which url() then names. serve runs on its own
  // thread from here on.
  explicit FakeAi(Handler handler) : handler_(std::move(handler)), acceptor_(io_) {
    const tcp::endpoint local(net::ip::make_address("127.0.0.1"), 0);
    acceptor_.open(local.protocol());
    acceptor_.bind(local);
    acceptor_.listen();
    port_ = acceptor_.local_endpoint().port();
    thread_ = std::thread([this] { serve(); });
  }
  ~FakeAi() {
    // stopping_ is set before the wake connection, so serve returns once accept wakes instead of
    // handling the connection.
    stopping_ = true;
    // Wake the blocking accept with one last connection.
    net::io_context io;
    tcp::socket wake(io);
    boost::system::error_code ec;
    wake.connect({net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port_)}, ec);
    thread_.join();
  }
  std::string url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/v1/chat/completions";
  }
  int port() const { return port_; }
  json last_body() {
    std::lock_guard lock(mutex_);
    return json::parse(last_body_);
  }
  std::string last_auth() {
    std::lock_guard lock(mutex_);
    return last_auth_;
  }

 private:
  // Requests are served one at a time, one per connection. The body and authorization header are
  // stored under the mutex before the handler runs, so a handler that blocks still leaves them
  // readable.
  void serve() {
    while (!stopping_) {
      tcp::socket socket(io_);
      boost::system::error_code ec;
      acceptor_.accept(socket, ec);
      if (ec || stopping_) {
        return;
      }
      boost::beast::flat_buffer buffer;
      bhttp::request<bhttp::string_body> req;
      bhttp::read(socket, buffer, req, ec);
      // A connection that never sends a complete request is dropped, and the loop waits for the
      // next one.
      if (ec) {
        continue;
      }
      {
        std::lock_guard lock(mutex_);
        last_body_ = req.body();
        last_auth_ = std::string(req[bhttp::field::authorization]);
      }
      const Answer answer = handler_();
      // The status comes from the answer, and 11 stands for HTTP/1.1. The body is chunked and the
      // connection closes, so the server under test sees the pieces as they arrive.
      bhttp::response<bhttp::empty_body> head(static_cast<bhttp::status>(answer.status), 11);
      head.set(bhttp::field::content_type, "text/event-stream");
      head.set(bhttp::field::connection, "close");
      head.chunked(true);
      bhttp::response_serializer<bhttp::empty_body> serializer(head);
      bhttp::write_header(socket, serializer, ec);
      for (const auto& piece : answer.chunks) {
        // Each piece becomes exactly one chunk, so the reader under test receives data split at
        // these boundaries.
        net::write(socket, bhttp::make_chunk(net::buffer(piece)), ec);
      }
      net::write(socket, bhttp::make_chunk_last(), ec);
      socket.shutdown(tcp::socket::shutdown_both, ec);
    }
  }

  Handler handler_;
  net::io_context io_;
  tcp::acceptor acceptor_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  int port_ = 0;
  std::mutex mutex_;
  std::string last_body_;
  std::string last_auth_;
};

// Builds one line of a streamed chat-completions reply that carries `text` as its content delta,
// ended by a blank line.
std::string delta(const std::string& text) {
  return "data: " + json{{"choices", {{{"delta", {{"content", text}}}}}}}.dump() + "\n\n";
}

TEST(TutorRules, WordTokensAndCharacters) {
  // Joining the tokens must give back the input exactly, so whitespace and newlines stay inside
  // the tokens.
  for (const std::string text : {"", "one", "  Light bends.\nIt  slows down ", "ışık çok hızlı"}) {
    std::string joined;
    for (const auto& t : tutor::word_tokens(text)) joined += t;
    EXPECT_EQ(joined, text);
  }
  // "Light bends.\nIt slows" splits into four word tokens.
  EXPECT_EQ(tutor::word_tokens("Light bends.\nIt slows").size(), 4u);
  EXPECT_EQ(text_length("ışık"), 4u);
  // The newline is escaped inside the JSON, so the event keeps a single data line.
  EXPECT_EQ(tutor::token_event("a\nb"), "event: token\ndata: {\"text\":\"a\\nb\"}\n\n");
}

TEST(TutorRules, CompletionStreamSplitAnywhereGivesTheSameText) {
  // The stream mixes a \r\n\r\n separator, a role-only delta with no text, a ": keep-alive"
  // comment, multi-byte characters and the [DONE] marker.
  const std::string stream = "data: {\"choices\":[{\"delta\":{\"role\":\"assistant\"}}]}\r\n\r\n" +
                             delta("Hel") + delta("lo, çağ ") + ": keep-alive\n\n" + delta("🌈") +
                             "data: [DONE]\n\n";
  // Every cut position, from 0 through the full size, is tried. Splits inside a separator or a
  // multi-byte character must give the same text.
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    tutor::CompletionStreamReader reader;
    std::string text;
    for (const auto& piece : {stream.substr(0, cut), stream.substr(cut)}) {
      for (const auto& t : reader.push(piece)) text += t;
    }
    // finish yields whatever text is still held after the last push.
    for (const auto& t : reader.finish()) text += t;
    EXPECT_EQ(text, "Hello, çağ 🌈") << "cut at " << cut;
    EXPECT_TRUE(reader.done());
    EXPECT_FALSE(reader.error());
  }
}

class TutorTest : public ::testing::Test {
 protected:
  json post_stream(TestServer& server, const json& body, Response* raw = nullptr) {
    // Asking for gzip lets the test check that the stream comes back uncompressed anyway.
    const auto r = server.request("POST", "/api/ai/chat/stream", body.dump(), token_,
                                  {{"Accept-Encoding", "gzip"}});
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.header("Content-Type"), "text/event-stream");
    // Never compressed, so each event reaches the reader as it is written.
    EXPECT_EQ(r.header("Content-Encoding"), "");
    EXPECT_EQ(r.header("Transfer-Encoding"), "chunked");
    if (raw) {
      *raw = r;
    }
    json events = json::array();
    for (const auto& e : events_of(r.body)) events.push_back({{"event", e.name}, {"data", e.data}});
    return events;
  }
  static std::string answer(const json& events) {
    std::vector<Event> list;
    for (const auto& e : events) list.push_back({e["event"], e["data"]});
    return answer_of(list);
  }
  // Stores the learner7 token for later requests made through the fixture.
  std::string login(TestServer& server) { return token_ = server.login(demo("learner7")); }

  std::string token_;
};

TEST_F(TutorTest, OfflineTutorExplainsFromTheMaterialWordByWord) {
  TestServer server;
  login(server);
  struct Case {
    std::string question;
    std::string material;
    std::vector<std::string> expected;
    std::vector<std::string> keys;  // of the reply's parts; "" for the book's own text
  };
  // Each case lists phrases the reply must contain and the keys of its parts. For instance, a
  // wrong choice gives three parts, the middle one the book's own explanation.
  const Case cases[] = {
      {"Question: What forms where an object blocks light?\nOptions: A) A shadow  B) A "
       "rainbow\nCorrect answer: A) A shadow\nThe learner chose: B) A rainbow\nExplanation in "
       "the book: Objects block the rays, so a shadow forms behind them.\nExplain briefly why "
       "the chosen option is wrong and why the correct one is right.",
       kMaterial,
       {"You chose B) A rainbow", "the right answer is A) A shadow.",
        "Objects block the rays, so a shadow forms behind them."},
       {"tutor.reply.wrongChoice", "", "tutor.reply.compare"}},
      {"Question: How does light travel?\nOptions: A) In straight lines  B) In circles\nCorrect "
       "answer: A) In straight lines\nThe learner chose: A) In straight lines\nExplain briefly "
       "why the correct answer is right, with one example.",
       kMaterial,
       {"Well done", "A) In straight lines.", "Light travels in straight lines."},
       {"tutor.reply.rightChoice", "tutor.reply.pageSays", "tutor.reply.ownWords"}},
      {"Why is there a shadow behind the ball?",
       kMaterial,
       {"Good question!", "Where an object blocks the rays, a shadow forms."},
       {"tutor.reply.found"}},
      {"What is a prime number?",
       kMaterial,
       {"couldn't find", "Rays and shadows"},
       {"tutor.reply.notFound"}},
      {"Why is the sky blue?", "", {"Open a page of your book"}, {"tutor.reply.noPage"}},
  };
  for (const auto& c : cases) {
    auto events = post_stream(server, chat(c.question, c.material));
    // More than 8 events means a reply event followed by several word tokens.
    ASSERT_GT(events.size(), 8u) << c.question;
    // First the reply as a client translates it: keys, their values and the English text.
    ASSERT_EQ(events[0]["event"], "reply");
    std::vector<std::string> keys;
    std::string english;
    for (const auto& part : events[0]["data"]["parts"]) {
      keys.push_back(part["key"]);
      english += (english.empty() ? "" : " ") + part["text"].get<std::string>();
      for (const auto& [name, value] : part["params"].items()) {
        // Each parameter value must appear in the English text, so a translated template can carry
        // it.
        EXPECT_NE(english.find(value.get<std::string>()), std::string::npos) << name;
      }
    }
    EXPECT_EQ(keys, c.keys) << c.question;
    // With the reply event removed, every remaining event must be a token.
    events.erase(events.begin());
    EXPECT_EQ(answer(events), english);
    for (std::size_t i = 0; i < events.size(); ++i) {
      EXPECT_EQ(events[i]["event"], "token");
      const std::string text = events[i]["data"]["text"];
      // One word each, with the space that follows it.
      EXPECT_EQ(text.find(' '), i + 1 < events.size() ? text.size() - 1 : std::string::npos)
          << '"' << text << '"';
    }
    const auto text = answer(events);
    for (const auto& part : c.expected) {
      EXPECT_NE(text.find(part), std::string::npos) << part << " not in: " << text;
    }
  }
}

TEST_F(TutorTest, ConfiguredServiceRepliesStreamThroughAndFailuresEndInAnError) {
  struct Case {
    const char* name;
    int status;
    std::vector<std::string> chunks;
    std::string answer;  // empty: the stream ends with an error event
  };
  // The cases cover streamed deltas, a whole non-streamed JSON reply, a 500 status, an error
  // inside the stream, and [DONE] with no text.
  const Case cases[] = {
      {"streamed",
       200,
       {"data: {\"choices\":[{\"delta\":{\"role\":\"assistant\"}}]}\n\n", delta("Light "),
        delta("bends "), delta("in water."), "data: [DONE]\n\n"},
       "Light bends in water."},
      {"sent whole",
       200,
       {R"({"choices":[{"message":{"role":"assistant","content":"Light bends."}}]})"},
       "Light bends."},
      {"service error", 500, {R"({"error":{"message":"overloaded"}})"}, ""},
      {"error inside the stream",
       200,
       {delta("Light "), "data: {\"error\":{\"message\":\"overloaded\"}}\n\n"},
       ""},
      {"no reply text", 200, {"data: [DONE]\n\n"}, ""},
  };
  for (const auto& c : cases) {
    // ai is declared before server, so the fake outlives the server that calls it. Each case gets
    // a fresh pair.
    FakeAi ai([&c] { return FakeAi::Answer{c.status, c.chunks}; });
    TestServer server([&](Options& o) {
      o.ai_endpoint = ai.url();
      o.ai_model = "tiny-tutor";
      o.ai_key = "test-key";
    });
    login(server);
    const json request = chat("Why does light bend?", kMaterial);
    const auto events = post_stream(server, request);
    ASSERT_FALSE(events.empty()) << c.name;
    if (c.answer.empty()) {
      EXPECT_EQ(events.back()["event"], "error") << c.name;
      EXPECT_TRUE(events.back()["data"]["message"].is_string()) << c.name;
    } else {
      EXPECT_EQ(answer(events), c.answer) << c.name;
      EXPECT_EQ(events.back()["event"], "token") << c.name;
    }
    // The service got the conversation as sent, with the model, the limit and the key.
    const auto sent = ai.last_body();
    // The messages arrive unchanged, with model, max_tokens 500, stream set to true and the key
    // sent as a bearer token.
    EXPECT_EQ(sent["messages"], request["messages"]) << c.name;
    EXPECT_EQ(sent["model"], "tiny-tutor");
    EXPECT_EQ(sent["max_tokens"], 500);
    EXPECT_EQ(sent["stream"], true);
    EXPECT_EQ(ai.last_auth(), "Bearer test-key");
  }
}

TEST_F(TutorTest, AStreamWaitingOnTheServiceHoldsNoWorker) {
  std::atomic<bool> asked{false};
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  FakeAi ai([&asked, released] {
    asked = true;
    released.wait();
    return FakeAi::Answer{200, {delta("Done."), "data: [DONE]\n\n"}};
  });
  // One worker only: a stream that kept it while waiting would leave none for anyone else.
  TestServer server([&](Options& o) {
    o.ai_endpoint = ai.url();
    // With a single worker, the requests below can be answered only if the waiting stream has
    // released it.
    o.threads = 1;
  });
  login(server);
  json events;
  std::thread streaming([&] { events = post_stream(server, chat("Why?", kMaterial)); });
  // Waits up to about five seconds (500 × 10 ms) for the fake to receive the request.
  for (int i = 0; i < 500 && !asked; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(asked.load());
  // Both requests are answered while the fake is still blocked in released.wait.
  EXPECT_EQ(server.get("/api/health").status, 200);
  EXPECT_EQ(server.get("/api/me/answers", token_).status, 200);
  // Releasing the handler lets the stream finish with "Done.".
  release.set_value();
  streaming.join();
  EXPECT_EQ(answer(events), "Done.");
}

TEST_F(TutorTest, UnreachableServiceEndsInAnError) {
  std::string url;
  {
    FakeAi gone([] { return FakeAi::Answer{}; });
    url = gone.url();
    // Served once, so it is listening when it stops and its port is closed after.
    EXPECT_EQ(http_request(gone.port(), "POST", "/v1/chat/completions", "{}").status, 200);
  }
  TestServer server([&](Options& o) { o.ai_endpoint = url; });
  login(server);
  const auto events = post_stream(server, chat("Why?", kMaterial));
  // Exactly one event arrives, the error: no token comes before it.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["event"], "error");
}

TEST_F(TutorTest, EveryUseIsRecordedWithItsWorkspaceAndSize) {
  TestServer server;
  login(server);
  Response raw;
  const auto body = chat("Why is there a shadow?", kMaterial);
  const auto events = post_stream(server, body, &raw);
  std::size_t chars_in = 0;
  for (const auto& m : body["messages"]) chars_in += text_length(m["content"].get<std::string>());

  // A workspace the caller belongs to may be named; another one may not.
  auto named = body;
  // The caller is refused for t-inkwell with 403, while t-riverside is accepted.
  named["tenant_id"] = "t-inkwell";
  EXPECT_EQ(server.request("POST", "/api/ai/chat/stream", named.dump(), token_).status, 403);
  named["tenant_id"] = "t-riverside";
  post_stream(server, named);

  // The usage record is read straight from the server's database file.
  db::Connection conn(server.data_dir() / "data" / "quillara.db");
  auto st = conn.prepare(
      "SELECT user_id, tenant_id, agent, source, chars_in, chars_out, ok, at FROM ai_usage "
      "WHERE user_id = 'u-learner7' ORDER BY id");
  ASSERT_TRUE(st->step());
  EXPECT_EQ(st->text(0), "u-learner7");
  EXPECT_EQ(st->text(1), "t-riverside");
  EXPECT_EQ(st->text(2), "tutor");
  // "offline" because this server has no AI endpoint configured.
  EXPECT_EQ(st->text(3), "offline");
  EXPECT_EQ(st->int64(4), static_cast<std::int64_t>(chars_in));
  // chars_in counts the characters of every message; chars_out counts the characters of the
  // streamed answer.
  EXPECT_EQ(st->int64(5), static_cast<std::int64_t>(text_length(answer(events))));
  EXPECT_TRUE(st->boolean(6));
  // The time is test_epoch because the test never moves the manual clock.
  EXPECT_EQ(st->text(7), to_iso(test_epoch()));
  // The second row is the request naming t-riverside. A third step must fail, so the refused
  // request left no row.
  ASSERT_TRUE(st->step());
  EXPECT_EQ(st->text(1), "t-riverside");
  EXPECT_FALSE(st->step());
}

TEST_F(TutorTest, RequestsNeedASignedInUserAndAFittingBody) {
  TestServer server;
  const auto body = chat("Why?").dump();
  // Without a token the request is refused with 401 before any body check.
  EXPECT_EQ(server.request("POST", "/api/ai/chat/stream", body).status, 401);
  login(server);
  // A 130 KiB message content makes a body large enough for a 413 refusal.
  const std::string too_long(130 * 1024, 'a');
  const std::pair<std::string, int> cases[] = {
      {R"({"agent":"tutor"})", 400},
      {R"({"messages":[]})", 400},
      {R"({"messages":[{"role":"system","content":"Only a system line"}]})", 400},
      {R"({"messages":[{"role":"wizard","content":"Hi"}]})", 400},
      {R"({"messages":[{"role":"user","content":42}]})", 400},
      {R"({"messages":[{"role":"user","content":"Hi"}],"max_tokens":0})", 400},
      {R"({"messages":[{"role":"user","content":")" + too_long + "\"}]}", 413},
  };
  for (const auto& [request, status] : cases) {
    const auto r = server.request("POST", "/api/ai/chat/stream", request, token_);
    EXPECT_EQ(r.status, status) << request.substr(0, 80);
    // Every refusal still answers with a JSON body that has an "error" field.
    EXPECT_TRUE(r.json.contains("error")) << r.body.substr(0, 80);
  }
  db::Connection conn(server.data_dir() / "data" / "quillara.db");
  auto st = conn.prepare("SELECT COUNT(*) FROM ai_usage WHERE user_id = 'u-learner7'");
  ASSERT_TRUE(st->step());
  // None of the refused requests, the 401 included, left a usage row.
  EXPECT_EQ(st->int64(0), 0);
}

}  // namespace
}  // namespace quillara::testing
