/*
 * Tests Value, the interpreter's value type: how texts read as truth and numbers, how the
 * factories name types, how numbers, dates and bools made from native values write their text only
 * when read and must match the text formatted at once, how copies share text, type names and
 * handle cells, and how properties behave. Many checks run three ways, on the value itself, a
 * Clone of it and a value written over with CopyPlainScalar, since those are the paths by which a
 * kept reading or a shared text can come apart. ExpectReadsAsItsText compares what
 * ReadNumberOperands gets from a held number against the same number held as text.
 */
#include "interpreter/Value.h"

#include "helpers/Exception.h"
#include "interpreter/NumericText.h"
#include "platform/system/LastError.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

using namespace Larkwheel;

namespace {

// Among these cases only the lowercase word true and the numbers whose integer part is not zero
// read true: "2.5" is true while "0.5", "True" and "" are false.
TEST(Value, TruthFollowsTheRuntimeReading) {
    struct Case {
        std::u16string text;
        bool truth;
    } cases[] = {{u"true", true}, {u"True", false}, {u"TRUE", false}, {u"1", true},    {u"-3", true},
                 {u"2.5", true},  {u"0.5", false},  {u"", false},     {u"abc", false}, {u"false", false}};
    for (const Case& c : cases) {
        // Each unique_ptr takes the raw pointer a factory returns; the failure message narrows the
        // text one code unit per char, which is enough for ASCII.
        EXPECT_EQ(std::unique_ptr<Value>(Value::CreateString(c.text))->ToBool(), c.truth)
            << std::string(c.text.begin(), c.text.end());
    }
}

TEST(Value, FactoriesBuildTypeNamesAndTexts) {
    std::unique_ptr<Value> number(Value::CreateNumericFromInt64(-1234567));
    EXPECT_EQ(number->Type(), u"numeric");
    EXPECT_EQ(number->Text(), u"-1234567");
    // A double of a million writes in exponent form with a three-digit exponent, "1e+006", not
    // "1000000".
    EXPECT_EQ(std::unique_ptr<Value>(Value::CreateNumericFromDouble(1e6))->Text(), u"1e+006");
    EXPECT_EQ(std::unique_ptr<Value>(Value::CreateDateTime(86400))->Type(), u"datetime");
    std::unique_ptr<Value> list(Value::CreateStringArray({u"a", u"b"}));
    EXPECT_EQ(list->Type(), u"array:string");
    // ASSERT rather than EXPECT, so the index below is not read past the end.
    ASSERT_EQ(list->GetElements().size(), 2u);
    EXPECT_EQ(list->GetElements()[1]->Text(), u"b");
    std::unique_ptr<Value> message(Value::CreateObject(u"Email", u"EmailMessage"));
    EXPECT_EQ(message->Type(), u"object:Email:EmailMessage");
    EXPECT_EQ(message->GetObjectNamespace(), u"Email");
    EXPECT_EQ(message->GetObjectClassName(), u"EmailMessage");
    std::unique_ptr<Value> none(Value::CreateNone());
    EXPECT_EQ(none->Type(), u"none");
    // A none value's text is the empty string.
    EXPECT_EQ(none->Text(), u"");
}

// A number made from an integer writes its text only when something reads it; every way of
// reading or copying it must see the text a number made with its text would have.
TEST(Value, ANumberKeptAsItsIntegerReadsAsItsText) {
    // The most negative int64 is written as -9223372036854775807 - 1 because the literal
    // 9223372036854775808 does not fit an int64.
    for (int64_t n : {int64_t{0}, int64_t{-7}, int64_t{4294967296}, int64_t{-9223372036854775807 - 1},
                      int64_t{9223372036854775807}}) {
        const std::u16string text = NumericText::FormatInt64(n);
        std::unique_ptr<Value> made(Value::CreateNumericFromInt64(n));
        std::unique_ptr<Value> copy(Value::Clone(made.get()));
        // Starts as a string with a long text, so a CopyPlainScalar that kept the old type or text
        // would show here.
        Value written(TypeNames::String, u"a longer text than any number");
        written.CopyPlainScalar(*made);
        Value stored(TypeNames::String, u"1");
        // Starts as the string "1"; SetInteger must turn it into a numeric with n's text.
        stored.SetInteger(n);
        for (const Value* value : {made.get(), copy.get(), &written, &stored}) {
            EXPECT_EQ(value->IntegerReading(), n);
            EXPECT_EQ(value->ToInt64(), n);
            // The number's truth must be that of its text, read by IsTrueText.
            EXPECT_EQ(value->ToBool(), IsTrueText(text));
            EXPECT_EQ(value->Type(), u"numeric");
            EXPECT_EQ(value->Kind(), ValueKind::Numeric);
            EXPECT_EQ(value->Text(), text);
            EXPECT_EQ(value->GetText(), text);
        }
    }
}

TEST(Value, ChangingTheTextDropsTheIntegerReading) {
    // Starts numeric with an empty text, then takes the integer 5.
    Value number(TypeNames::Numeric, u"");
    number.SetInteger(5);
    // Changing the text to "51" drops the kept 5, and ToInt64 then reads 51 from the text.
    number.SetText(number.Text() + u"1");
    EXPECT_EQ(number.Text(), u"51");
    EXPECT_FALSE(number.IntegerReading());
    EXPECT_EQ(number.ToInt64(), 51);

    number.SetInteger(-12);
    // TakeText moves "-12" out, leaving an empty text and no kept reading.
    EXPECT_EQ(number.TakeText(), u"-12");
    EXPECT_EQ(number.Text(), u"");
    EXPECT_FALSE(number.IntegerReading());

    number.SetInteger(3);
    // Text set over a kept 3 replaces it; "2.5" is not an integer, so neither the value nor its
    // clone carries a reading.
    number.SetText(u"2.5");
    EXPECT_EQ(number.Text(), u"2.5");
    EXPECT_FALSE(number.IntegerReading());
    std::unique_ptr<Value> copy(Value::Clone(&number));
    EXPECT_EQ(copy->Text(), u"2.5");
    EXPECT_FALSE(copy->IntegerReading());
}

// Only the exact lowercase scalar names have their own kind; "Numeric" with a capital and any
// composite name read as Other.
TEST(Value, TheKindStandsForTheScalarTypeNames) {
    const struct {
        std::u16string type;
        ValueKind kind;
    } cases[] = {{u"none", ValueKind::None},           {u"string", ValueKind::String},
                 {u"numeric", ValueKind::Numeric},     {u"bool", ValueKind::Bool},
                 {u"datetime", ValueKind::DateTime},   {u"Numeric", ValueKind::Other},
                 {u"array:numeric", ValueKind::Other}, {u"object:Test:Message", ValueKind::Other}};
    for (const auto& c : cases) {
        Value value(c.type, u"1");
        EXPECT_EQ(value.Kind(), c.kind) << std::string(c.type.begin(), c.type.end());
        // Starts numeric, so copying a string or a bool over it has to change both kind and type
        // name.
        Value written(TypeNames::Numeric, u"2");
        written.CopyPlainScalar(value);
        EXPECT_EQ(written.Kind(), c.kind);
        EXPECT_EQ(written.Type(), c.type);
    }
}

TEST(Value, PropertiesAreKeyedCaseInsensitively) {
    std::unique_ptr<Value> message(Value::CreateObject(u"Email", u"EmailMessage"));
    // The case of the name does not matter: "SUBJECT" and "subject" below find what was set as
    // "Subject".
    Value::SetProperty(Value::CreateString(u"Hi"), message.get(), u"Subject");
    ASSERT_NE(message->GetProperty(u"SUBJECT"), nullptr);
    EXPECT_EQ(message->GetProperty(u"subject")->Text(), u"Hi");
    // Setting through another case replaces the value instead of adding a property, so the count
    // stays 1.
    Value::SetProperty(Value::CreateString(u"Ho"), message.get(), u"subject");
    EXPECT_EQ(message->PropertyCount(), 1u);
    EXPECT_EQ(message->GetProperty(u"Subject")->Text(), u"Ho");
    EXPECT_EQ(message->GetProperty(u"Body"), nullptr);
}

TEST(Value, PropertiesNeedAnObjectOrNone) {
    std::unique_ptr<Value> text(Value::CreateString(u"x"));
    try {
        // A string target with a non-none value throws the message below and gains no property.
        Value::SetProperty(Value::CreateString(u"Hi"), text.get(), u"Subject");
        FAIL() << "no exception";
    } catch (const Helper::Exception& failure) {
        EXPECT_EQ(failure.message,
                  u"Cannot set property 'Subject' because the variable is not of an 'object' type.");
    }
    EXPECT_EQ(text->PropertyCount(), 0u);
    // A none value may still be set on a string, and then adds the property.
    Value::SetProperty(Value::CreateNone(), text.get(), u"Subject");
    EXPECT_NE(text->GetProperty(u"subject"), nullptr);

    std::unique_ptr<Value> none(Value::CreateNone());
    // A none target takes the property and keeps its none type.
    Value::SetProperty(Value::CreateString(u"Hi"), none.get(), u"Subject");
    EXPECT_EQ(none->Type(), u"none");
    EXPECT_EQ(none->GetProperty(u"Subject")->Text(), u"Hi");

    std::unique_ptr<Value> messages(new Value(u"array:object:Email:EmailMessage", u""));
    // An array of objects also counts as an object type for this check.
    Value::SetProperty(Value::CreateString(u"Hi"), messages.get(), u"Subject");
    EXPECT_NE(messages->GetProperty(u"Subject"), nullptr);
}

TEST(Value, CloneIsDeep) {
    std::unique_ptr<Value> message(Value::CreateObject(u"Email", u"EmailMessage"));
    Value::SetProperty(Value::CreateString(u"Hi"), message.get(), u"Subject");
    // release gives the pointer up so only the list holds the message.
    std::unique_ptr<Value> list(Value::CreateArray({message.release()}, u"array:object:Email:EmailMessage"));
    std::unique_ptr<Value> copy(Value::Clone(list.get()));
    ASSERT_EQ(copy->Elements().size(), 1u);
    // Different element and property addresses show the clone built new values instead of sharing
    // them; resetting the copy below then leaves the original's property readable.
    EXPECT_NE(copy->Elements()[0].get(), list->Elements()[0].get());
    EXPECT_NE(copy->Elements()[0]->GetProperty(u"Subject"), list->Elements()[0]->GetProperty(u"Subject"));
    EXPECT_EQ(copy->Elements()[0]->GetObjectClassName(), u"EmailMessage");
    copy.reset();
    EXPECT_EQ(list->Elements()[0]->GetProperty(u"Subject")->Text(), u"Hi");
}

// Type names are shared, not copied: a composite name made on any thread is the one copy every
// other thread gets, and a scalar's name is the TypeNames constant, however the value was made.
TEST(Value, TypeNamesAreSharedAcrossThreads) {
    // Addresses of Type() are compared, not only contents, to show that one string object is
    // shared.
    std::unique_ptr<Value> here(Value::CreateObject(u"Email", u"EmailMessage"));
    std::unique_ptr<Value> there;
    std::unique_ptr<Value> thereArray;
    std::thread maker([&] {
        there.reset(Value::CreateObject(u"Email", u"EmailMessage"));
        thereArray.reset(Value::CreateArray({}, u"array:handle:Xml:XmlNode"));
    });
    maker.join();
    EXPECT_EQ(there->Type(), u"object:Email:EmailMessage");
    EXPECT_EQ(&there->Type(), &here->Type());
    EXPECT_EQ(there->GetObjectNamespace(), u"Email");
    // A name built by concatenation at run time still reaches the copy another thread made, so
    // sharing goes by content, not by the literal.
    std::unique_ptr<Value> array(Value::CreateArray({}, std::u16string(u"array:handle:") + u"Xml:XmlNode"));
    EXPECT_EQ(&array->Type(), &thereArray->Type());

    // Threads meeting a new name at the same time still get one copy of it.
    std::vector<std::unique_ptr<Value>> raced(4);
    std::vector<std::thread> racers;
    for (auto& value : raced) {
        // Four threads create the same new handle type name at once; each must end with the same
        // copy.
        racers.emplace_back([&value] { value.reset(Value::CreateHandle(u"Race", u"Thing", nullptr)); });
    }
    for (std::thread& racer : racers) {
        racer.join();
    }
    for (const auto& value : raced) {
        EXPECT_EQ(&value->Type(), &raced[0]->Type());
        EXPECT_EQ(value->Type(), u"handle:Race:Thing");
    }

    // Made from a literal, the name is still the TypeNames constant itself, as its address shows.
    Value scalar(u"numeric", u"1");
    EXPECT_EQ(&scalar.Type(), &TypeNames::Numeric);
    EXPECT_EQ(&std::unique_ptr<Value>(Value::CreateString(u"x"))->Type(), &TypeNames::String);
}

// Copies keep the type name, and CopyPlainScalar and SetInteger change it to the source's.
TEST(Value, CopiesKeepTheTypeName) {
    std::unique_ptr<Value> message(Value::CreateObject(u"Email", u"EmailMessage"));
    Value::SetProperty(Value::CreateString(u"Hi"), message.get(), u"Subject");
    std::unique_ptr<Value> copy(Value::Clone(message.get()));
    EXPECT_EQ(copy->Type(), u"object:Email:EmailMessage");
    EXPECT_EQ(copy->GetObjectClassName(), u"EmailMessage");
    ASSERT_EQ(copy->PropertyCount(), 1u);
    EXPECT_EQ(copy->GetProperty(u"subject")->Text(), u"Hi");
    // An object, even holding only a property, is not a plain scalar.
    EXPECT_FALSE(copy->IsPlainScalar());

    std::unique_ptr<Value> list(Value::CreateStringArray({u"a"}));
    std::unique_ptr<Value> listCopy(Value::Clone(list.get()));
    EXPECT_EQ(listCopy->Type(), u"array:string");
    ASSERT_EQ(listCopy->Elements().size(), 1u);
    EXPECT_EQ(listCopy->Elements()[0]->Type(), u"string");
    // An empty string array still carries the type array:string.
    EXPECT_EQ(std::unique_ptr<Value>(Value::CreateStringArray({}))->Type(), u"array:string");

    std::unique_ptr<Value> date(Value::CreateDateTime(5));
    Value written(u"string", u"x");
    ASSERT_TRUE(written.IsPlainScalar());
    // Writing a date over a string takes the datetime type and kind; SetInteger afterwards
    // switches it to numeric, and a clone keeps that.
    written.CopyPlainScalar(*date);
    EXPECT_EQ(written.Type(), u"datetime");
    EXPECT_EQ(written.Kind(), ValueKind::DateTime);
    written.SetInteger(3);
    EXPECT_EQ(written.Type(), u"numeric");
    EXPECT_EQ(std::unique_ptr<Value>(Value::Clone(&written))->Type(), u"numeric");

    // Scalars answer empty for every composite query: no properties, no elements, no object
    // namespace and no handle type.
    for (Value* scalar : {date.get(), &written, list->Elements()[0].get()}) {
        EXPECT_EQ(scalar->PropertyCount(), 0u);
        EXPECT_EQ(scalar->GetProperty(u"Subject"), nullptr);
        EXPECT_TRUE(scalar->Elements().empty());
        EXPECT_EQ(scalar->GetObjectNamespace(), u"");
        EXPECT_EQ(scalar->GetHandleType(), u"");
    }
}

// Counts its deletions through a pointer to the caller's int, so the test can see how many times
// the object was deleted.
class CountedHandle : public HandleObject {
public:
    explicit CountedHandle(int* deletions) : deletions_(deletions) {}
    ~CountedHandle() override { ++*deletions_; }
    bool IsValid() const override { return true; }

private:
    int* deletions_;
};

TEST(Value, CopiesShareOneHandleCell) {
    int deletions = 0;
    std::unique_ptr<Value> original(
        Value::CreateHandle(u"Xml", u"XmlDocument", new CountedHandle(&deletions)));
    std::unique_ptr<Value> copy(Value::Clone(original.get()));
    std::unique_ptr<Value> copyOfCopy(Value::Clone(copy.get()));
    EXPECT_EQ(copy->GetHandle(), original->GetHandle());

    // A nonzero last error set before ReleaseHandle must read 0 after it.
    Platform::SetLastError(5);
    copy->ReleaseHandle();
    EXPECT_EQ(Platform::GetLastError(), 0u);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(copy->GetHandle(), nullptr);
    EXPECT_EQ(original->GetHandle(), nullptr);
    EXPECT_EQ(copyOfCopy->GetHandle(), nullptr);
    EXPECT_EQ(copy->Type(), u"handle:Xml:XmlDocument");
    // After a release the type name stays, and so does the handle type, while the handle namespace
    // reads empty.
    EXPECT_EQ(copy->GetHandleNamespace(), u"");
    EXPECT_EQ(original->GetHandleType(), u"XmlDocument");

    original->ReleaseHandle(); // a second release through another copy frees nothing
    EXPECT_EQ(deletions, 1);
}

TEST(Value, AnOwnerFreeingTheObjectEmptiesEveryValue) {
    int deletions = 0;
    // Two values are made from the same pointer, not copied from each other, yet deleting the
    // object directly empties both and the clone.
    auto* node = new CountedHandle(&deletions);
    std::unique_ptr<Value> first(Value::CreateHandle(u"Xml", u"XmlNode", node));
    std::unique_ptr<Value> second(Value::CreateHandle(u"Xml", u"XmlNode", node));
    std::unique_ptr<Value> copy(Value::Clone(first.get()));
    delete node; // as a document deletes the nodes it made
    EXPECT_EQ(first->GetHandle(), nullptr);
    EXPECT_EQ(second->GetHandle(), nullptr);
    EXPECT_EQ(copy->GetHandle(), nullptr);
    // The release finds no object, so the count stays 1.
    copy->ReleaseHandle(); // nothing left to free
    EXPECT_EQ(deletions, 1);
}

TEST(Value, DeletingValuesLeavesTheHandleObjectAlive) {
    int deletions = 0;
    auto* object = new CountedHandle(&deletions);
    // Deleting the value leaves the object alive, and a later value made for the same pointer can
    // still release it once.
    delete Value::CreateHandle(u"Ftp", u"FtpClient", object);
    EXPECT_EQ(deletions, 0);
    std::unique_ptr<Value> again(Value::CreateHandle(u"Ftp", u"FtpClient", object));
    again->ReleaseHandle();
    EXPECT_EQ(deletions, 1);
}

} // namespace

namespace {

// The integer reading a number keeps must be what the integer path reads from its text, and only
// numbers whose text takes that path may carry one.
TEST(Value, TheKeptIntegerReadingIsWhatTheTextReads) {
    const struct {
        std::u16string text;
        std::optional<int64_t> reading;
    } cases[] = {{u"007", 7},
                 {u"-12", -12},
                 {u"1e+006", 1000000},
                 {u"99999999999999999999", INT64_MAX},
                 {u"2.5", std::nullopt},
                 {u"12.", std::nullopt},
                 {u"1e-005", std::nullopt},
                 {u"abc", 0}};
    for (const auto& c : cases) {
        Value number(TypeNames::Numeric, c.text);
        // RememberIntegerReading stores what the integer path reads from the text; the clone must
        // carry the same reading.
        number.RememberIntegerReading();
        EXPECT_EQ(number.IntegerReading(), c.reading) << std::string(c.text.begin(), c.text.end());
        std::unique_ptr<Value> copy(Value::Clone(&number));
        EXPECT_EQ(copy->IntegerReading(), c.reading);
    }
    Value text(TypeNames::String, u"5");
    text.RememberIntegerReading();
    EXPECT_FALSE(text.IntegerReading()); // texts never take the number paths through a kept reading

    // A reading kept when made from an integer must equal the one read back from its own written
    // text, at zero and at both ends of the range.
    for (int64_t n : {int64_t{0}, int64_t{-9223372036854775807 - 1}, int64_t{9223372036854775807}}) {
        std::unique_ptr<Value> made(Value::CreateNumericFromInt64(n));
        Value reread(TypeNames::Numeric, made->Text());
        reread.RememberIntegerReading();
        EXPECT_EQ(made->IntegerReading(), reread.IntegerReading());
    }
}

} // namespace

namespace {

// Narrows one code unit per char for failure messages; enough for the ASCII texts here.
std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// Equal as doubles, with the sign of a zero and a NaN counted.
bool SameDouble(double a, double b) {
    // == treats 0.0 and -0.0 as equal and NaN as unequal to itself; signbit tells the zeros apart
    // and isnan lets two NaNs of the same sign match, e.g. SameDouble(0.0, -0.0) is false.
    return std::signbit(a) == std::signbit(b) && (a == b || (std::isnan(a) && std::isnan(b)));
}

// What the operators read from a number must be what they read from its text: the readings of a
// number held without text against those of a number held as the same text.
void ExpectReadsAsItsText(const Value& held, const std::u16string& text) {
    // Partners are an integer (3), a fraction (2.5) and the text itself, so both the integer and
    // the double path of ReadNumberOperands are tried.
    Value written(TypeNames::Numeric, text);
    std::unique_ptr<Value> integer(Value::CreateNumericFromInt64(3));
    Value fraction(TypeNames::Numeric, u"2.5");
    for (const Value* other : std::initializer_list<const Value*>{integer.get(), &fraction, &written}) {
        // Both operand orders are tried, since the left and right readings are kept apart.
        for (bool heldLeft : {true, false}) {
            const NumberOperands fromHeld =
                heldLeft ? ReadNumberOperands(held, *other) : ReadNumberOperands(*other, held);
            const NumberOperands fromText =
                heldLeft ? ReadNumberOperands(written, *other) : ReadNumberOperands(*other, written);
            EXPECT_EQ(fromHeld.integers, fromText.integers) << Narrow(text);
            EXPECT_EQ(fromHeld.leftInteger, fromText.leftInteger) << Narrow(text);
            EXPECT_EQ(fromHeld.rightInteger, fromText.rightInteger) << Narrow(text);
            EXPECT_TRUE(SameDouble(fromHeld.left, fromText.left)) << Narrow(text);
            EXPECT_TRUE(SameDouble(fromHeld.right, fromText.right)) << Narrow(text);
        }
    }
    // ToInt64 and ToBool must also agree with the same text read directly.
    EXPECT_EQ(held.ToInt64(), NumericText::ReadInt64(text)) << Narrow(text);
    EXPECT_EQ(held.ToBool(), IsTrueText(text)) << Narrow(text);
}

// A double is held as a number and its text written when read: the text must be the six-digit
// one it was written with at once before, at every edge of the six digits and of the double range,
// for the value itself, a copy made before the text was read and a value written over with it.
TEST(Value, ADoubleWritesTheTextItWasMadeWith) {
    const double cases[] = {0.0,
                            -0.0,
                            1.0 / 3.0,
                            2.0,
                            -2.5,
                            0.1 + 0.2,
                            0.9999994,
                            0.9999995,
                            999999.4,
                            999999.5,
                            9999995.0,
                            123456.5,
                            1e-5,
                            0.0001,
                            -0.000012345650,
                            4294967296.0,
                            9007199254740993.0,
                            9.2233720368547758e18,
                            1e19,
                            -1e19,
                            1e300,
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::denorm_min(),
                            1.23456789e-310,
                            -2.2250738585072e-308,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(),
                            -std::numeric_limits<double>::quiet_NaN()};
    for (double d : cases) {
        // eager is the text formatted at once, the reference every later reading is held to.
        const std::u16string eager = NumericText::FormatDouble(d);
        std::unique_ptr<Value> made(Value::CreateNumericFromDouble(d));
        // Cloned before anything reads the text, so the copy gets the number without a written
        // text.
        std::unique_ptr<Value> copy(Value::Clone(made.get()));
        // Starts as a string with a long text, so any leftover of it would show after
        // CopyPlainScalar.
        Value overwritten(TypeNames::String, u"a text longer than any number");
        overwritten.CopyPlainScalar(*made);
        // Called before the loop below reads Text(), so the number is first read while it may hold
        // no text yet.
        ExpectReadsAsItsText(*made, eager);
        for (const Value* value : {made.get(), copy.get(), &overwritten}) {
            EXPECT_EQ(value->Text(), eager) << Narrow(eager);
            EXPECT_EQ(value->Kind(), ValueKind::Numeric);
        }
    }
    // The next operator reads the six digits, not the double they were made from.
    std::unique_ptr<Value> third(Value::CreateNumericFromDouble(1.0 / 3.0));
    // DoubleReading gives the six-digit 0.333333, not the exact third, so tripling it gives
    // 0.999999 rather than 1.
    std::unique_ptr<Value> tripled(Value::CreateNumericFromDouble(*third->DoubleReading() * 3));
    EXPECT_EQ(tripled->Text(), u"0.999999");
}

// Integers, dates and bools are held without text too; each writes the text it was made with.
TEST(Value, IntegersDatesAndBoolsWriteTheTextTheyWereMadeWith) {
    // Each integer is used both as a number and as a date.
    for (int64_t n : {int64_t{0}, int64_t{-1}, int64_t{9007199254740993}, int64_t{-9223372036854775807 - 1},
                      int64_t{9223372036854775807}}) {
        const std::u16string eager = NumericText::FormatInt64(n);
        std::unique_ptr<Value> number(Value::CreateNumericFromInt64(n));
        ExpectReadsAsItsText(*number, eager);
        EXPECT_EQ(number->Text(), eager);

        std::unique_ptr<Value> date(Value::CreateDateTime(n));
        std::unique_ptr<Value> copy(Value::Clone(date.get()));
        for (const Value* value : {date.get(), copy.get()}) {
            EXPECT_EQ(value->ToInt64(), n);
            // A date keeps neither an integer nor a double reading, though ToInt64 still gives n
            // and its text is FormatInt64's.
            EXPECT_FALSE(value->IntegerReading()); // dates never take the number paths
            EXPECT_FALSE(value->DoubleReading());
            EXPECT_EQ(value->Text(), eager);
            EXPECT_EQ(value->Kind(), ValueKind::DateTime);
        }
    }
    for (bool truth : {true, false}) {
        const std::u16string eager = truth ? u"true" : u"false";
        std::unique_ptr<Value> made(Value::CreateBool(truth));
        std::unique_ptr<Value> copy(Value::Clone(made.get()));
        // Starts numeric "12", so copying a bool over it must change the kind to Bool.
        Value overwritten(TypeNames::Numeric, u"12");
        overwritten.CopyPlainScalar(*made);
        for (const Value* value : {made.get(), copy.get(), &overwritten}) {
            EXPECT_EQ(value->Text(), eager);
            EXPECT_EQ(value->ToBool(), truth);
            // A bool's ToInt64 is whatever ReadInt64 makes of "true" or "false".
            EXPECT_EQ(value->ToInt64(), NumericText::ReadInt64(eager));
            EXPECT_FALSE(value->IntegerReading());
            EXPECT_EQ(value->Kind(), ValueKind::Bool);
        }
    }
}

// Copies share one text, and a change of the text, or a number written into the value, reaches
// only the value changed.
TEST(Value, CopiesShareTheirTextUntilOneChanges) {
    // Long enough that sharing can be seen from the addresses of Text(), which would differ for
    // separate copies.
    const std::u16string longText = u"a text far longer than the short string's own room";
    std::unique_ptr<Value> original(Value::CreateString(longText));
    std::unique_ptr<Value> copy(Value::Clone(original.get()));
    Value overwritten(TypeNames::Numeric, u"12");
    overwritten.CopyPlainScalar(*original);
    EXPECT_EQ(&copy->Text(), &original->Text());
    EXPECT_EQ(&overwritten.Text(), &original->Text());

    // Changing the copy's text gives it its own text and leaves the original and the overwritten
    // value as they were.
    copy->SetText(copy->Text() + u"!");
    EXPECT_EQ(copy->Text(), longText + u"!");
    EXPECT_EQ(original->Text(), longText);
    // TakeText takes the text out of overwritten alone; the original still reads the full text.
    EXPECT_EQ(overwritten.TakeText(), longText);
    EXPECT_EQ(overwritten.Text(), u"");
    EXPECT_EQ(original->Text(), longText);

    std::unique_ptr<Value> number(Value::CreateNumericFromInt64(123456789));
    EXPECT_EQ(number->Text(), u"123456789");
    std::unique_ptr<Value> kept(Value::Clone(number.get()));
    // SetInteger on the original leaves the clone's written text "123456789" in place.
    number->SetInteger(-5);
    EXPECT_EQ(number->Text(), u"-5");
    EXPECT_EQ(kept->Text(), u"123456789");
    kept->CopyPlainScalar(*number);
    // After CopyPlainScalar, a later SetInteger(8) on the source still leaves kept at "-5".
    number->SetInteger(8);
    EXPECT_EQ(number->Text(), u"8");
    EXPECT_EQ(kept->Text(), u"-5");
    // A text taken over and appended to leaves every other holder of it as it was.
    std::unique_ptr<Value> holder(Value::Clone(original.get()));
    // Taking the text empties original, while holder, which shares the same text, keeps it through
    // the append.
    std::unique_ptr<Value> joined(Value::CreateStringTakingText(*original));
    joined->AppendText(u"?");
    EXPECT_EQ(joined->Text(), longText + u"?");
    EXPECT_EQ(original->Text(), u"");
    EXPECT_EQ(holder->Text(), longText);
    std::unique_ptr<Value> rejoined(Value::CreateStringTakingText(*joined));
    rejoined->AppendText(u"!");
    EXPECT_EQ(rejoined->Text(), longText + u"?!");
    // Taking a number's text gives a string "8" that appends to "8x"; the number is left empty and
    // loses its integer reading.
    std::unique_ptr<Value> numberJoined(Value::CreateStringTakingText(*number));
    numberJoined->AppendText(u"x");
    EXPECT_EQ(numberJoined->Text(), u"8x");
    EXPECT_EQ(numberJoined->Kind(), ValueKind::String);
    EXPECT_EQ(number->Text(), u"");
    EXPECT_FALSE(number->IntegerReading());
}

// The shared values kept for good are copied from many threads at once: the count of their text
// must stay right, and a bool's text is never written.
TEST(Value, SharedValuesCopyFromManyThreads) {
    // Four threads each clone both shared values 20000 times, so the shared text's count is
    // changed from many threads at once.
    const std::shared_ptr<Value> constant =
        ShareValue(Value::CreateString(u"a constant text, shared for good"));
    const std::shared_ptr<Value> truth = ShareValue(Value::CreateBool(true));
    std::vector<std::thread> copiers;
    for (int t = 0; t < 4; ++t) {
        copiers.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                std::unique_ptr<Value> copy(Value::Clone(constant.get()));
                std::unique_ptr<Value> boolCopy(Value::Clone(truth.get()));
                // An ASSERT inside the thread's lambda only returns from that lambda; it does not
                // stop the other threads.
                ASSERT_EQ(copy->Text().size(), constant->Text().size());
                ASSERT_EQ(boolCopy->Text(), u"true");
            }
        });
    }
    for (std::thread& copier : copiers) {
        copier.join();
    }
    // After every copy is gone, the shared text must still be whole.
    EXPECT_EQ(constant->Text(), u"a constant text, shared for good");
}

} // namespace
