#ifndef MELIX_FUZZ_CONFIGURATIONLISTINGFUZZCHECK_H
#define MELIX_FUZZ_CONFIGURATIONLISTINGFUZZCHECK_H

// The rules that listing a laser head's configurations from the controller's
// listing output keeps, checked over one input. Shared by the fuzzer
// fuzz_qt_configuration_listing and the test that runs its seed corpus as
// ordinary test cases.
//
// Input: byte 0 chooses the circumstances (bit 0: only the head's own
// product is listed; bits 1 to 7: the line whose product field is the head's
// product name, counted modulo the lines, none without lines); the rest is
// the listing in UTF-8.

#include <Configuration/configurationentry.h>
#include <Configuration/configurationlist.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzcheck {

// The rules of a list built from lines (the non-empty lines of a listing).
inline std::string checkListedLines(const ConfigurationList &list, const QStringList &lines,
                                    const QString &product, bool onlyThisProduct)
{
    const QList<const ConfigurationEntry *> entries = list.entries();
    if (entries.size() != list.size() || list.isEmpty() != entries.isEmpty())
        return "the list's size disagrees with its entries";

    int next = 0;
    const ConfigurationEntry *expectedCurrent = nullptr;
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char(';'), Qt::KeepEmptyParts);
        const bool own = entryField(fields, ConfigurationField::Product) == product;
        if (onlyThisProduct && !own)
            continue;
        if (next >= entries.size())
            return "a line without its entry";
        const ConfigurationEntry *entry = entries.at(next++);
        if (entry->fields().join(QLatin1Char(';')) != line)
            return "an entry's fields are not its line: " + line.toStdString();
        if (entry->origin() != ConfigurationEntry::Origin::Controller || entry->isFile()
            || !entry->filePath().isEmpty())
            return "a listed configuration taken for a file: " + line.toStdString();
        if (entry->identifier() != entry->field(ConfigurationField::Identifier)
            || !entry->field(-1).isEmpty() || !entry->field(entry->fields().size()).isEmpty())
            return "a field read outside the entry";
        // The first entry with the latest date among the head's own.
        if (own
            && (!expectedCurrent
                || expectedCurrent->field(ConfigurationField::Date) < entry->field(ConfigurationField::Date)))
            expectedCurrent = entry;
    }
    if (next != entries.size())
        return "an entry without its line";
    if (list.current() != expectedCurrent)
        return "the current entry is not the first with the latest date of the head's product";
    if (list.current() && list.current()->field(ConfigurationField::Product) != product)
        return "a current entry of another product";
    return std::string();
}

// The first broken rule, or the empty string.
inline std::string checkConfigurationListingInput(const std::uint8_t *data, std::size_t size)
{
    const bool onlyThisProduct = size > 0 && (data[0] & 0x1);
    const int productLine = size > 0 ? data[0] >> 1 : 0;
    const QString listing = size > 1 ? QString::fromUtf8(reinterpret_cast<const char *>(data + 1),
                                                         static_cast<int>(size - 1))
                                     : QString();
    const QStringList lines = listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString product =
        lines.isEmpty() ? QString()
                        : entryField(lines.at(productLine % lines.size()).split(QLatin1Char(';')),
                                     ConfigurationField::Product);

    ConfigurationList list;
    list.addFromListing(listing, product, onlyThisProduct);
    std::string broken = checkListedLines(list, lines, product, onlyThisProduct);
    if (!broken.empty())
        return broken;

    // The listing added in two parts, cut at a line feed, lists the same:
    // the current entry is chosen across additions.
    const int cut = listing.indexOf(QLatin1Char('\n'), listing.size() / 2);
    if (cut >= 0) {
        ConfigurationList twice;
        twice.addFromListing(listing.left(cut), product, onlyThisProduct);
        twice.addFromListing(listing.mid(cut), product, onlyThisProduct);
        broken = checkListedLines(twice, lines, product, onlyThisProduct);
        if (!broken.empty())
            return "in two parts: " + broken;
    }

    // The entries written as listing lines (fields 0 to 3) and listed again
    // keep those fields, and the same entry is current.
    QString written;
    for (const ConfigurationEntry *entry : list.entries()) {
        const QString line = toListingLine(entry->fields());
        if (!line.endsWith(QLatin1Char('\n')) || line.count(QLatin1Char('\n')) != 1
            || line.count(QLatin1Char(';')) != 3)
            return "a listing line that is not four fields and a line feed";
        written += line;
    }
    ConfigurationList again;
    again.addFromListing(written, product, onlyThisProduct);
    if (again.size() != list.size())
        return "the written listing gives another number of entries";
    const QList<const ConfigurationEntry *> entries = list.entries();
    const QList<const ConfigurationEntry *> entriesAgain = again.entries();
    for (int i = 0; i < entries.size(); ++i) {
        for (int field = ConfigurationField::Identifier; field <= ConfigurationField::Caption; ++field) {
            if (entriesAgain.at(i)->field(field) != entries.at(i)->field(field))
                return "a field changed when written and listed again";
        }
        if ((entries.at(i) == list.current()) != (entriesAgain.at(i) == again.current()))
            return "another entry is current when written and listed again";
    }

    list.clear();
    if (!list.isEmpty() || list.size() != 0 || list.current() || !list.entries().isEmpty())
        return "a cleared list keeps entries";
    return std::string();
}

} // namespace fuzzcheck

#endif // MELIX_FUZZ_CONFIGURATIONLISTINGFUZZCHECK_H
