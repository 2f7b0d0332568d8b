#pragma once
#include <QByteArray>
#include <QString>
#include <vector>

// The contacts of a vCard file (.vcf), the form every address book exports: versions 2.1, 3.0 and
// 4.0, folded lines, quoted-printable values (with their soft line breaks), CHARSET parameters and
// the escapes of 3.0 and 4.0. Only the fields the address-book import uses are kept. A value without
// a CHARSET is UTF-8 when its bytes are, and Latin-1 otherwise (as 2.1 writers mean it); a file may
// start with a byte-order mark (UTF-8 or UTF-16).
namespace VCard {

struct Contact {
    QString firstName, middleName, lastName;
    QString homePage; // a URL, the one marked as the home page when there are several
    QString note;
};

std::vector<Contact> parse(const QByteArray& file);

} // namespace VCard
