/*
 * Converts between the bytes exchanged with the database client and the values the program uses. A
 * TField owns the buffer and NULL indicator that Bind attaches to a column descriptor; after a
 * fetch, AsString and AsInteger decode those bytes by type and scale. A TParam carries a value the
 * other way and keeps its own type apart from the one the statement described. Descriptors hold
 * plain pointers into both, so the objects must stay alive and in place while a descriptor is in
 * use.
 */
#include "IBFields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "IBErrors.h"
#include "SysUtils.h"

namespace {

template <typename T>
T Read(const std::vector<char>& data, std::size_t offset = 0) {
  T value;
  // Copied with memcpy because an offset into a char buffer need not be aligned for T.
  std::memcpy(&value, data.data() + offset, sizeof value);
  return value;
}

// The scale is a power of ten: 1234 with scale -2 gives "12.34", and 12 with scale 2 gives "1200".
// The sign is set aside first so that zero padding works on digits alone.
std::string FormatScaled(int64_t value, int scale) {
  bool negative = value < 0;
  // Negating in unsigned arithmetic also handles the smallest int64, which has no positive
  // counterpart.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  if (scale > 0 && magnitude != 0) {
    digits.append(static_cast<std::size_t>(scale), '0');
  } else if (scale < 0) {
    auto places = static_cast<std::size_t>(-scale);
    // Pads so that one digit stays before the point: -5 with scale -2 becomes "005", then "0.05",
    // then "-0.05".
    if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
    digits.insert(digits.size() - places, ".");
  }
  return negative ? "-" + digits : digits;
}

template <typename Float>
std::string FormatFloat(Float value) {
  char text[64];
  // Without a precision to_chars writes the shortest text that reads back as the same value, so a
  // float 0.1 prints as "0.1". It adds no terminating NUL, so the end comes from result.ptr.
  auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// ISC dates count days from 1858-11-17 (the Modified Julian Day).
std::string FormatDate(ISC_DATE date) {
  // Years are counted from 1 March, which puts the leap day last. Date 40587 gives z 719468, era
  // 4, doe 135080, yoe 369 and doy 306, hence mp 10, day 1, month 1; the year 1969 is then raised
  // to 1970 because January belongs to the next calendar year.
  long z = static_cast<long>(date) - 40587 + 719468;  // days since 0000-03-01
  // Division truncates toward zero, so negative z is shifted first to round down and keep doe
  // within 0 to 146096.
  long era = (z >= 0 ? z : z - 146096) / 146097;
  auto doe = static_cast<unsigned long>(z - era * 146097);
  unsigned long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long year = static_cast<long>(yoe) + era * 400;
  unsigned long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  unsigned long mp = (5 * doy + 2) / 153;
  unsigned long day = doy - (153 * mp + 2) / 5 + 1;
  unsigned long month = mp < 10 ? mp + 3 : mp - 9;
  if (month <= 2) ++year;
  return Format("%04ld-%02lu-%02lu", year, month, day);
}

// ISC times count ten-thousandths of a second from midnight.
std::string FormatTime(ISC_TIME time) {
  // 452965000 gives 45296 seconds and fraction 5000, printed as "12:34:56.5000".
  unsigned seconds = time / 10000;
  unsigned fraction = time % 10000;
  std::string text = Format("%02u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
  if (fraction != 0) text += Format(".%04u", fraction);
  return text;
}

[[noreturn]] void NotAnInteger(const std::string& text) {
  throw EConvertError("'" + text + "' is not a valid integer value");
}

int32_t CheckedInt32(int64_t value, const TField& field) {
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    NotAnInteger(field.AsString());
  return static_cast<int32_t>(value);
}

// Brings a stored integer to whole units: 1250 with scale -2 has quotient 12 and remainder 50, and
// twice 50 reaches the divisor 100, so the result is 13; -1250 gives -13.
int64_t Unscale(int64_t value, int scale, const TField& field) {
  if (scale == 0) return value;
  if (scale > 0) {
    if (scale > 9) NotAnInteger(field.AsString());
    int64_t factor = 1;
    for (int i = 0; i < scale; ++i) factor *= 10;
    return value * factor;  // the caller's range check catches what int32 cannot hold
  }
  if (-scale > 18) return 0;  // below one for every int64
  int64_t divisor = 1;
  for (int i = 0; i < -scale; ++i) divisor *= 10;
  int64_t quotient = value / divisor;
  int64_t remainder = value % divisor;
  // Half away from zero, as a decimal value is read.
  if (2 * (remainder < 0 ? -remainder : remainder) >= divisor) quotient += value < 0 ? -1 : 1;
  return quotient;
}

}  // namespace

// Must run after the statement is described and before the first fetch, since the client writes
// rows through the pointers set here.
void TField::Bind(XSQLVAR& var) {
  name_.assign(var.aliasname, static_cast<std::size_t>(std::max<short>(var.aliasname_length, 0)));
  // The lowest bit of sqltype is the nullable flag; it is stripped for the type switches and set
  // again in the descriptor so the indicator is used.
  type_ = static_cast<short>(var.sqltype & ~1);
  scale_ = var.sqlscale;
  subtype_ = var.sqlsubtype;
  length_ = var.sqllen;
  // A VARCHAR comes with its 2-byte length in front.
  std::size_t size = static_cast<std::size_t>(length_) + (type_ == SQL_VARYING ? 2 : 0);
  data_.assign(std::max<std::size_t>(size, 1), 0);
  indicator_ = -1;
  var.sqltype = static_cast<short>(type_ | 1);
  var.sqldata = data_.data();
  var.sqlind = &indicator_;
}

std::string TField::AsString() const {
  if (IsNull()) return {};
  switch (type_) {
    case SQL_TEXT:
      return std::string(data_.data(), static_cast<std::size_t>(length_));
    case SQL_VARYING: {
      // The length prefix is clamped to the declared length, so the copy stays inside the buffer.
      auto size = static_cast<std::size_t>(std::clamp<short>(Read<short>(data_), 0, length_));
      return std::string(data_.data() + 2, size);
    }
    case SQL_SHORT:
      return FormatScaled(Read<int16_t>(data_), scale_);
    case SQL_LONG:
      return FormatScaled(Read<int32_t>(data_), scale_);
    case SQL_INT64:
      return FormatScaled(Read<int64_t>(data_), scale_);
    case SQL_FLOAT:
      return FormatFloat(Read<float>(data_));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      // Dialect 1 delivers NUMERIC(15,2) as an already scaled double.
      return FormatFloat(Read<double>(data_));
    case SQL_TIMESTAMP: {
      auto stamp = Read<ISC_TIMESTAMP>(data_);
      return FormatDate(stamp.timestamp_date) + " " + FormatTime(stamp.timestamp_time);
    }
    case SQL_TYPE_DATE:
      return FormatDate(Read<ISC_DATE>(data_));
    case SQL_TYPE_TIME:
      return FormatTime(Read<ISC_TIME>(data_));
    case SQL_BOOLEAN:
      return data_[0] != 0 ? "True" : "False";
    case SQL_NULL:
      return {};
    default:
      // Types without a case above, blobs among them, end here instead of returning undecoded
      // bytes.
      throw EIBClientError("Field '" + name_ + "' has a type this program cannot read (" +
                           std::to_string(type_) + ")");
  }
}

int32_t TField::AsInteger() const {
  if (IsNull()) return 0;
  switch (type_) {
    case SQL_SHORT:
      return CheckedInt32(Unscale(Read<int16_t>(data_), scale_, *this), *this);
    case SQL_LONG:
      return CheckedInt32(Unscale(Read<int32_t>(data_), scale_, *this), *this);
    case SQL_INT64:
      return CheckedInt32(Unscale(Read<int64_t>(data_), scale_, *this), *this);
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
      double value = type_ == SQL_FLOAT ? Read<float>(data_) : Read<double>(data_);
      // The limits are half a unit wider than int32 because lround follows: 2147483647.4 is
      // accepted and becomes 2147483647, while 2147483647.5 would round out of range and is
      // refused.
      if (!std::isfinite(value) || value <= std::numeric_limits<int32_t>::min() - 0.5 ||
          value >= std::numeric_limits<int32_t>::max() + 0.5)
        NotAnInteger(AsString());
      return static_cast<int32_t>(std::lround(value));
    }
    case SQL_TEXT:
    case SQL_VARYING: {
      std::string text = AsString();
      std::string_view digits = text;
      // CHAR padding is not part of the number.
      while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
      while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
      // from_chars accepts a leading minus but not a plus.
      if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
      int64_t value = 0;
      auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
      // from_chars stops at the first character it cannot use, so "12a" is caught by comparing end
      // with the end of the text.
      if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) NotAnInteger(text);
      if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        NotAnInteger(text);
      return static_cast<int32_t>(value);
    }
    case SQL_BOOLEAN:
      return data_[0] != 0 ? 1 : 0;
    case SQL_NULL:
      return 0;
    default:
      throw EConvertError("Field '" + name_ + "' cannot be read as an integer");
  }
}

void TParam::SetInteger(int32_t value) {
  type_ = SQL_LONG;
  scale_ = 0;
  subtype_ = 0;
  length_ = sizeof value;
  data_.resize(sizeof value);
  std::memcpy(data_.data(), &value, sizeof value);
  indicator_ = 0;
}

void TParam::SetString(std::string value) {
  if (value.size() > static_cast<std::size_t>(std::numeric_limits<short>::max()))
    throw EIBClientError("A text parameter is longer than 32767 bytes");
  type_ = SQL_TEXT;
  scale_ = 0;
  subtype_ = 0;
  // The length excludes the NUL added below: "abc" is sent as 3 bytes from a 4-byte buffer.
  length_ = static_cast<short>(value.size());
  data_.assign(value.begin(), value.end());
  data_.push_back('\0');  // never an empty buffer
  indicator_ = 0;
}

void TParam::Assign(const TField& field) {
  type_ = field.type_;
  scale_ = field.scale_;
  subtype_ = field.subtype_;
  length_ = field.length_;
  // For a VARCHAR these bytes include the length prefix, which matches because the type is copied
  // too.
  data_ = field.data_;
  indicator_ = field.IsNull() ? -1 : 0;
}

void TParam::Describe(const XSQLVAR& var) {
  describedType_ = static_cast<short>(var.sqltype & ~1);
  describedScale_ = var.sqlscale;
  describedSubtype_ = var.sqlsubtype;
  describedLength_ = var.sqllen;
  // Two extra bytes leave room for a VARCHAR's length prefix and keep the buffer from being empty.
  nullData_.assign(static_cast<std::size_t>(std::max<short>(describedLength_, 0)) + 2, 0);
}

// Needed again before each execution, because setting a value can change its type and move its
// buffer. A parameter never given a value has no usable type of its own, so NULL borrows the
// described one.
void TParam::Bind(XSQLVAR& var) {
  if (IsNull()) {
    var.sqltype = static_cast<short>(describedType_ | 1);
    var.sqlscale = describedScale_;
    var.sqlsubtype = describedSubtype_;
    var.sqllen = describedLength_;
    var.sqldata = nullData_.data();
  } else {
    var.sqltype = static_cast<short>(type_ | 1);
    var.sqlscale = scale_;
    var.sqlsubtype = subtype_;
    var.sqllen = length_;
    var.sqldata = data_.data();
  }
  var.sqlind = &indicator_;
}
