/*
 * Keeps commands by name together with how each runs, and runs them for the bridge. invoke_message
 * parses the message text and hands the command and arguments to invoke. invoke checks the name
 * and the argument shape, then either calls the handler at once or queues it on the TaskRunner and
 * sends the result back through run_on_ui. run turns exceptions from handlers into rejection
 * texts.
 */
#include "core/commands.hpp"

namespace quillara {

std::string require_text(const Json& args, std::string_view name) {
  const auto it = args.find(name);
  if (it == args.end() || !it->is_string()) {
    throw InvalidArguments("`" + std::string(name) + "` must be a text");
  }
  return it->get<std::string>();
}

void CommandRegistry::add(std::string name, Handler handler) {
  // insert_or_assign lets a later registration under the same name replace the earlier one and its
  // mode.
  commands_.insert_or_assign(std::move(name), Entry{std::move(handler), Execution::kImmediate});
}

void CommandRegistry::add_async(std::string name, Handler handler) {
  commands_.insert_or_assign(std::move(name), Entry{std::move(handler), Execution::kBackground});
}

void CommandRegistry::add_ordered(std::string name, Handler handler) {
  commands_.insert_or_assign(std::move(name), Entry{std::move(handler), Execution::kOrdered});
}

bool CommandRegistry::contains(std::string_view name) const {
  return commands_.find(name) != commands_.end();
}

CommandResult CommandRegistry::run(std::string_view name, const Handler& handler,
                                   const Json& args) {
  try {
    return handler(args);
  } catch (const InvalidArguments& error) {
    return CommandResult::reject("invalid arguments for " + std::string(name) + ": " +
                                 error.what());
  } catch (const std::exception& error) {
    return CommandResult::reject(std::string(name) + " failed: " + error.what());
  }
}

void CommandRegistry::invoke(std::string_view name, const Json& args, TaskRunner& runner,
                             const Reply& reply) const {
  const auto it = commands_.find(name);
  if (it == commands_.end()) {
    reply(CommandResult::reject("unknown command: " + std::string(name)));
    return;
  }
  if (!args.is_null() && !args.is_object()) {
    reply(CommandResult::reject("invalid arguments for " + std::string(name) +
                                ": expected an object"));
    return;
  }
  // A null argument becomes an empty object, so handlers always see an object.
  const Json object = args.is_null() ? Json::object() : args;
  const auto& entry = it->second;
  if (entry.execution == Execution::kImmediate) {
    reply(run(name, entry.handler, object));
    return;
  }
  // The one place where results of asynchronous commands go back to the UI.
  auto task = [&runner, reply, object, name = it->first, handler = entry.handler]() {
    auto result = run(name, handler, object);
    runner.run_on_ui([reply, result = std::move(result)]() { reply(result); });
  };
  if (entry.execution == Execution::kOrdered) {
    runner.run_in_order(std::move(task));
  } else {
    runner.run_in_background(std::move(task));
  }
}

void CommandRegistry::invoke_message(std::string_view message, TaskRunner& runner,
                                     const Reply& reply) const {
  const Json parsed = Json::parse(message, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object() || !parsed.contains("command") || !parsed["command"].is_string()) {
    reply(CommandResult::reject("malformed command message"));
    return;
  }
  // A message without args runs the command with an empty object.
  const auto args = parsed.contains("args") ? parsed["args"] : Json();
  invoke(parsed["command"].get<std::string>(), args, runner, reply);
}

}  // namespace quillara
