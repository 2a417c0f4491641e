#pragma once

#include "service/core/ExecutionResult.h"

#include <string>

namespace SchedulerService {

// The answer to a request as the data layer reads it, UTF-8 text:
//   <result status="success"><records><record><Column>value</Column>...</record>...</records></result>
//   <result
//   status="failure"><Error><ErrorCode>19</ErrorCode><ErrorMessage>text</ErrorMessage></Error></result>
// A NULL is an empty element; a value is CDATA (see AppendValue), also when it is empty. The
// records of every statement that returned rows follow one another. A column whose name cannot be
// an element name turns the answer into a failure that asks for an alias. The declaration says
// XML 1.1 only when a value holds a control character that XML 1.0 cannot carry.
std::string WriteResultDocument(const ExecutionResult& result);

std::string WriteFailureDocument(const Failure& failure);

} // namespace SchedulerService
