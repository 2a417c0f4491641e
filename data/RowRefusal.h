#pragma once

// A statement that must not change its row in the state the service finds it in says so with the
// SQL function the scheduler service offers its clients, refuse_row(message): called in the
// statement (the branch of a CASE that its guard takes), it fails the statement, and with it the
// transaction the statement is part of, and the service answers with the data layer's row refusal
// (Scheduler::Exception::kInvalidRow, 201) and the message. So a guard that a change by another
// writer made fail is reported to the writer, instead of a statement that quietly changes nothing.
namespace Scheduler {

constexpr const char* kRefuseRowFunction = "refuse_row";

} // namespace Scheduler
