// Named commands that the page calls through the command bridge: a JSON
// argument object in, a JSON result or a rejection text out.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace quillara {

using Json = nlohmann::json;

class CommandResult {
 public:
  static CommandResult ok(Json value) { return CommandResult(std::move(value)); }
  static CommandResult reject(std::string text) {
    return CommandResult(Rejection{std::move(text)});
  }

  [[nodiscard]] bool is_ok() const { return std::holds_alternative<Json>(outcome_); }
  [[nodiscard]] const Json& value() const { return std::get<Json>(outcome_); }
  [[nodiscard]] const std::string& rejection() const { return std::get<Rejection>(outcome_).text; }

 private:
  struct Rejection {
    std::string text;
  };
  explicit CommandResult(Json value) : outcome_(std::move(value)) {}
  explicit CommandResult(Rejection rejection) : outcome_(std::move(rejection)) {}

  std::variant<Json, Rejection> outcome_;
};

// Thrown by a handler whose arguments do not fit; the caller receives
// "invalid arguments for <command>: <message>".
class InvalidArguments : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text field `name` of an argument object; throws InvalidArguments.
std::string require_text(const Json& args, std::string_view name);

// The platform's task runtime: where asynchronous commands run, and the one
// way back to the UI thread.
class TaskRunner {
 public:
  TaskRunner() = default;
  TaskRunner(const TaskRunner&) = delete;
  TaskRunner& operator=(const TaskRunner&) = delete;
  virtual ~TaskRunner() = default;
  // Runs the task off the UI thread, concurrently with others.
  virtual void run_in_background(std::function<void()> task) = 0;
  // Runs the task off the UI thread after every task queued here before it.
  virtual void run_in_order(std::function<void()> task) = 0;
  virtual void run_on_ui(std::function<void()> task) = 0;
};

class CommandRegistry {
 public:
  using Handler = std::function<CommandResult(const Json& args)>;
  using Reply = std::function<void(const CommandResult&)>;

  // A command answered at once on the thread that receives the call.
  void add(std::string name, Handler handler);
  // A command that runs on the task runtime; its result is handed back on the
  // UI thread.
  void add_async(std::string name, Handler handler);
  // Like add_async, but calls of all such commands run one at a time in the
  // order they arrived (a store written and then cleared stays cleared).
  void add_ordered(std::string name, Handler handler);

  [[nodiscard]] bool contains(std::string_view name) const;

  // Runs `name` with `args` (an object, or null for none). `reply` is called
  // exactly once, on the calling thread for immediate commands and unknown
  // names, through the runner's UI hand-off for asynchronous ones.
  void invoke(std::string_view name, const Json& args, TaskRunner& runner,
              const Reply& reply) const;

  // Like invoke, for a bridge message: JSON text {"command": ..., "args": ...}.
  void invoke_message(std::string_view message, TaskRunner& runner, const Reply& reply) const;

 private:
  enum class Execution { kImmediate, kBackground, kOrdered };
  struct Entry {
    Handler handler;
    Execution execution = Execution::kImmediate;
  };
  static CommandResult run(std::string_view name, const Handler& handler, const Json& args);

  std::map<std::string, Entry, std::less<>> commands_;
};

}  // namespace quillara
