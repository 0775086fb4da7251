/*
 * Two independent helpers without state that read markup text and answer malformed input with a
 * plain result instead of an error.
 */
#include "recorder/app/info/HtmlText.h"

#include <algorithm>
#include <cstdlib>

namespace {

struct Entity {
    // Includes the ampersand and the semicolon, so no name is the beginning of another and the
    // order of the table does not matter.
    QStringView name;
    char16_t character;
};

// clang-format off
constexpr Entity kEntities[] = {
    {u"&amp;", u'&'},    {u"&bull;", u'•'},   {u"&cent;", u'¢'},     {u"&copy;", u'©'},
    {u"&deg;", u'°'},    {u"&euro;", u'€'},   {u"&frac12;", u'½'},   {u"&frac14;", u'¼'},
    {u"&gt;", u'>'},     {u"&iquest;", u'¿'}, {u"&lt;", u'<'},       {u"&micro;", u'µ'},
    {u"&middot;", u'·'}, {u"&para;", u'¶'},   {u"&nbsp;", u'\u00A0'}, {u"&plusmn;", u'±'},
    {u"&pound;", u'£'},  {u"&quot;", u'"'},   {u"&reg;", u'®'},      {u"&sect;", u'§'},
    {u"&sup1;", u'¹'},   {u"&sup2;", u'²'},   {u"&times;", u'×'},    {u"&trade;", u'™'},
};
// clang-format on

}  // namespace

// Passes over the text once and never rereads its own output, so "&amp;gt;" comes out as "&gt;"
// and is not decoded further. Names match in their exact case.
QString DecodeEntities(QStringView text) {
    QString decoded;
    while (!text.isEmpty()) {
        const auto starts = [text](const Entity& entity) { return text.startsWith(entity.name); };
        const Entity* entity =
            text.front() == '&' ? std::ranges::find_if(kEntities, starts) : std::end(kEntities);
        const bool known = entity != std::end(kEntities);
        decoded += known ? QChar(entity->character) : text.front();
        text = text.mid(known ? entity->name.size() : 1);
    }
    return decoded;
}

int ClampedLeadingNumber(QStringView text) {
    // Small enough that a page full of such numbers cannot overflow their sum.
    constexpr long kLimit = 9999;
    constexpr qsizetype kLongest = 20;
    const QByteArray digits = text.trimmed().left(kLongest).toLatin1();
    // strtol stops at the first character that is no digit and saturates on overflow: "12px" gives
    // 12, "-5" gives -5, "abc" gives 0 and "123456" gives 9999.
    return static_cast<int>(std::clamp(std::strtol(digits.constData(), nullptr, 10), -kLimit, kLimit));
}
