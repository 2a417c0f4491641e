#pragma once

#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "interpreter/LarkwheelParser.h"
#include "interpreter/TestFunctions.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Scripts made from bytes, parsed, checked and run, and everything a script can see of the run
// described: the parse and run errors, the error object and every variable. The scripts loop (While loops
// counted by variables only the loop header writes, so every run ends; ForEach over a list), change the types
// of variables between passes, fail inside loops and call functions (the Test family of
// tests/interpreter/TestFunctions.h, which must be registered first).
namespace FuzzInputs {

// Reads choices from the bytes; once they are used up every choice is the first.
class ByteChoices {
public:
    explicit ByteChoices(std::string_view bytes) : bytes_(bytes) {}
    unsigned Pick(unsigned count) {
        if (next_ >= bytes_.size() || count <= 1) {
            return 0;
        }
        return static_cast<unsigned char>(bytes_[next_++]) % count;
    }

private:
    std::string_view bytes_;
    std::size_t next_ = 0;
};

class ScriptMaker {
public:
    explicit ScriptMaker(std::string_view bytes) : choices_(bytes) {}

    std::string Make() {
        // Each variable starts with a value of its type; expressions are made to their types, so
        // that most scripts pass the check and reach the run.
        std::string script = "$n0 = 1\n$n1 = 2.5\n$s0 = \"x\"\n$s1 = \"\"\n$t0 = true\n$t1 = false\n";
        const unsigned statements = 1 + choices_.Pick(6);
        for (unsigned i = 0; i < statements; ++i) {
            script += Statement(0);
        }
        return script;
    }

private:
    enum Type : unsigned { kNumeric, kString, kBool, kTypes };
    static constexpr unsigned kDeepest = 3;

    std::string Statement(unsigned depth) {
        switch (choices_.Pick(depth < kDeepest ? 8 : 4)) {
        case 0:
        case 1:
        case 2:
            return Assignment();
        case 3:
            return CallStatement();
        case 4:
            return If(depth);
        case 5:
        case 6:
            return While(depth);
        default:
            return ForEach(depth);
        }
    }

    // Now and then a variable takes a value of another type, which the check or a later pass of a
    // loop must cope with.
    std::string Assignment() {
        const Type type = static_cast<Type>(choices_.Pick(kTypes));
        const std::string target = Variable(type);
        const Type valueType = choices_.Pick(8) == 1 ? static_cast<Type>((type + 1) % kTypes) : type;
        variablesLeft_ = 1;
        return target + " = " + Expression(valueType, 0) + "\n";
    }

    std::string Block(unsigned depth) {
        std::string block = "{\n";
        const unsigned statements = 1 + choices_.Pick(3);
        for (unsigned i = 0; i < statements; ++i) {
            block += Statement(depth + 1);
        }
        return block + "}";
    }

    std::string Condition() {
        variablesLeft_ = 2;
        return Expression(kBool, 0);
    }

    std::string If(unsigned depth) {
        std::string text = "If (" + Condition() + ") " + Block(depth);
        while (choices_.Pick(3) == 1) { // the first choice ends the chain, so used-up bytes end it
            text += " ElseIf (" + Condition() + ") " + Block(depth);
        }
        if (choices_.Pick(2) == 0) {
            text += " Else " + Block(depth);
        }
        return text + "\n";
    }

    // Only the loop's header writes its counter, so the loop ends after at most four passes.
    std::string While(unsigned depth) {
        const std::string counter = "$i" + std::to_string(depth);
        counters_.push_back(counter);
        std::string text = counter + " = 0\nWhile (" + counter + " < " + std::to_string(choices_.Pick(5)) +
                           ") {\n" + counter + " = " + counter + " + 1\n" + Block(depth).substr(2) + "\n";
        counters_.pop_back();
        return text;
    }

    std::string ForEach(unsigned depth) {
        const std::string element = "$e" + std::to_string(depth);
        elements_.push_back(element);
        std::string text = "ForEach (" + element + " In Test.List()) " + Block(depth) + "\n";
        elements_.pop_back();
        return text;
    }

    std::string Variable(Type type) {
        static const char* const kNames[kTypes][2] = {{"$n0", "$n1"}, {"$s0", "$s1"}, {"$t0", "$t1"}};
        return kNames[type][choices_.Pick(2)];
    }

    // A variable of the type while the expression may read one more, else a constant. A value
    // stored reads at most one variable, so that texts grow by a constant per pass, never double.
    std::string Read(Type type) {
        if (variablesLeft_ == 0) {
            return Constant(type);
        }
        --variablesLeft_;
        const std::vector<std::string>& loops = type == kNumeric ? counters_ : elements_;
        if (type != kBool && !loops.empty() && choices_.Pick(2) == 0) {
            return loops[choices_.Pick(static_cast<unsigned>(loops.size()))];
        }
        return Variable(type);
    }

    std::string Constant(Type type) {
        static const char* const kNumbers[] = {"0", "1", "2", "7", "2.5", "0.1", "9223372036854775807"};
        static const char* const kTexts[] = {"\"\"", "\"ab\"", "\"3\"", "\"x\""};
        switch (type) {
        case kNumeric:
            return kNumbers[choices_.Pick(7)];
        case kString:
            return kTexts[choices_.Pick(4)];
        default:
            return choices_.Pick(2) ? "false" : "true";
        }
    }

    std::string Expression(Type type, unsigned depth) {
        std::string text = Term(type, depth);
        const unsigned operators = choices_.Pick(4);
        for (unsigned i = 0; i < operators; ++i) {
            text += " " + Operator(type) + " " + Term(type, depth);
        }
        return text;
    }

    std::string Operator(Type type) {
        static const char* const kArithmetic[] = {"+", "-", "*", "/"};
        static const char* const kLogic[] = {"and", "or", "==", "not"};
        switch (type) {
        case kNumeric:
            return kArithmetic[choices_.Pick(4)];
        case kString:
            return "+";
        default:
            return kLogic[choices_.Pick(4)];
        }
    }

    std::string Term(Type type, unsigned depth) {
        switch (choices_.Pick(depth < 2 ? 5 : 3)) {
        case 0:
            return Constant(type);
        case 1:
            return Read(type);
        case 2:
            return Call(type);
        case 3:
            return type == kBool ? Comparison(depth) : Term(type, depth + 1);
        default:
            return "(" + Expression(type, depth + 1) + ")";
        }
    }

    std::string Comparison(unsigned depth) {
        static const char* const kComparisons[] = {"==", "not", "<", ">", "<=", ">="};
        const Type compared = static_cast<Type>(choices_.Pick(kTypes));
        return Term(compared, depth + 1) + " " + kComparisons[choices_.Pick(6)] + " " +
               Term(compared, depth + 1);
    }

    std::string Call(Type type) {
        switch (type) {
        case kNumeric:
            // How many arguments it was given.
            return choices_.Pick(2) ? "Test.Optional(" + Term(kString, 2) + ")"
                                    : "Test.Optional(" + Term(kString, 2) + ", " + Term(kNumeric, 2) + ")";
        case kString:
            return "Test.Echo(" + Term(kString, 2) + ")";
        default:
            // Test.Count is counted, so that the two ways must call it as often; its number is the
            // process's, so only its sign is read.
            return choices_.Pick(2) ? "Test.Both(" + Term(kBool, 2) + ", " + Term(kBool, 2) + ")"
                                    : "(Test.Count() > 0)";
        }
    }

    std::string CallStatement() {
        switch (choices_.Pick(3)) {
        case 0:
            return "Test.Count()\n";
        case 1:
            return "Test.Nothing()\n";
        default:
            // Throws (the run ends), sets a Win32 code, the last error or the error object, or
            // succeeds: channels 1 to 4 and 7.
            static const char* const kChannels[] = {"1", "2", "3", "4", "7"};
            return std::string("Test.Fail(") + kChannels[choices_.Pick(5)] + ")\n";
        }
    }

    ByteChoices choices_;
    // The counters of the While loops and the elements of the ForEach loops that the statement being
    // made is inside of.
    std::vector<std::string> counters_;
    std::vector<std::string> elements_;
    // How many more variables the expression being made may read.
    unsigned variablesLeft_ = 0;
};

inline std::string MakeScript(std::string_view bytes) {
    return ScriptMaker(bytes).Make();
}

// A value as a script sees it: type, text and elements.
inline void DescribeValue(const Larkwheel::Value& value, std::string& out, int depth = 0) {
    out += Larkwheel::Helper::WideToUtf8(value.Type()) + " [" + Larkwheel::Helper::WideToUtf8(value.Text()) +
           "]";
    if (depth < 4) {
        for (const auto& element : value.Elements()) {
            out += " {";
            DescribeValue(*element, out, depth + 1);
            out += "}";
        }
    }
}

// Everything the script's parse and run left that a script or its caller can see.
inline std::string DescribeRun(const std::u16string& script) {
    Larkwheel::LarkwheelParser parser;
    const int callsBefore = TestLibrary::CountCalls();
    std::string out;
    try {
        parser.Parse(script);
    } catch (const Larkwheel::Helper::Exception& failure) {
        return "parse-error: " + Larkwheel::Helper::WideToUtf8(failure.message);
    }
    try {
        parser.Run();
        out += "ran\n";
    } catch (const Larkwheel::Helper::Exception& failure) {
        out += "run-error: " + Larkwheel::Helper::WideToUtf8(failure.message) + "\n";
    }
    out += "calls: " + std::to_string(TestLibrary::CountCalls() - callsBefore) + "\n";
    out += "error object: " + std::string(parser.error.error ? "set " : "clear ") +
           Larkwheel::Helper::WideToUtf8(parser.error.GetMessage()) + "\n";
    for (const std::u16string& name : parser.variables.Names()) {
        out += Larkwheel::Helper::WideToUtf8(name) + " = ";
        DescribeValue(*parser.variables.Get(name, u""), out);
        out += "\n";
    }
    return out;
}

struct ScriptRun {
    std::string script;
    std::string description;
};

// Makes the script of `bytes`, runs it and describes the run.
inline ScriptRun RunScript(std::string_view bytes) {
    ScriptRun run;
    run.script = MakeScript(bytes);
    run.description = DescribeRun(Larkwheel::Helper::Utf8ToWide(run.script));
    return run;
}

// A short fingerprint of a run's description (64-bit FNV-1a, in hex), which the tests record for
// each generated script.
inline std::string Fingerprint(const std::string& description) {
    uint64_t hash = 1469598103934665603ULL;
    for (unsigned char c : description) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    static const char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (size_t i = 16; i-- > 0; hash >>= 4) {
        text[i] = kDigits[hash & 15];
    }
    return text;
}

} // namespace FuzzInputs
