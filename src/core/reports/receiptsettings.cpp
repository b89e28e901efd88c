/*
 * Reads and keeps the till receipt's QR text and picture name as two parameter rows of the account
 * set, and lists the picture files in the program's Res folder. save trims and checks the options,
 * then inside one transaction compares them with what load reads. Only when they differ does it
 * replace both rows and write one journal entry. plainPictureName is the shared rule for a picture
 * name, used by both save and picturePath.
 */
#include "core/reports/receiptsettings.h"

#include "core/db/query.h"
#include "core/history/journal.h"

#include <QDir>
#include <QFileInfo>

namespace th::receipt {

namespace {

// Set options live in the parameter table under types no list shows (see
// costing/costmethod.cpp for type 90).
constexpr int kQrType = 91;
constexpr int kPictureType = 92;

const QStringList kPictureFilters = {QStringLiteral("*.png"), QStringLiteral("*.jpg"),
                                     QStringLiteral("*.jpeg"), QStringLiteral("*.bmp")};

// Accepts only a bare file name with a picture extension: "LOGO.PNG" passes, while "../a.png",
// "sub/a.png", ".png" and "a.png.txt" do not.
bool plainPictureName(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.startsWith(QLatin1Char('.')))
        return false;
    // filter.mid(1) drops the star, so "*.png" is matched as the suffix ".png", ignoring case.
    for (const QString &filter : kPictureFilters)
        if (name.endsWith(filter.mid(1), Qt::CaseInsensitive))
            return true;
    return false;
}

QString stored(Query &q, int type)
{
    return q.scalar(QStringLiteral("SELECT ParameterValue FROM Parameter WHERE ParameterType = ?"), {type})
        .toString();
}

// Deleting before inserting keeps at most one row per type. An empty value leaves the type with no
// row, which load reads back as empty.
bool store(Query &q, int type, const QString &value)
{
    if (q.exec(QStringLiteral("DELETE FROM Parameter WHERE ParameterType = ?"), {type}) < 0)
        return false;
    return value.isEmpty() ||
           q.exec(QStringLiteral("INSERT INTO Parameter (ParameterType, ParameterValue) VALUES (?, ?)"),
                  {type, value}) >= 0;
}

} // namespace

Outcome load(Database &db, Options &out)
{
    out = Options{};
    Query q(db);
    out.qr = stored(q, kQrType);
    // A failed read of the QR row stops before the picture row is read.
    if (!q.outcome())
        return q.outcome();
    out.picture = stored(q, kPictureType);
    return q.outcome();
}

Outcome save(Database &db, const Options &options)
{
    const Options next{options.qr.trimmed(), options.picture.trimmed()};
    if (next.qr.size() > kMaxQrLength)
        return Outcome::fail(
            QStringLiteral("小票二维码的内容太长（最多 %1 个字符），小票上印出来会扫不出").arg(kMaxQrLength));
    if (!next.picture.isEmpty() && !plainPictureName(next.picture))
        return Outcome::fail(QStringLiteral("小票图片应是程序 Res 文件夹中的图片文件（png、jpg、bmp）"));
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    Options before;
    if (Outcome o = load(db, before); !o)
        return o;
    // Unchanged options return success with no write and no journal entry.
    if (before.qr == next.qr && before.picture == next.picture)
        return Outcome::success();
    Query q(db);
    if (!store(q, kQrType, next.qr) || !store(q, kPictureType, next.picture))
        return q.outcome();
    // The journal keys the entry by kQrType and records both options, before and after.
    if (Outcome j = history::record(
            db, {history::kActionEdit, history::kKindSetting, kQrType, QStringLiteral("小票设置"),
                 QJsonObject{{kQrCaption, before.qr}, {kPictureCaption, before.picture}},
                 QJsonObject{{kQrCaption, next.qr}, {kPictureCaption, next.picture}}});
        !j)
        return j;
    if (!t.commit())
        return t.outcome();
    return Outcome::success();
}

QStringList pictureFiles(const QString &programFolder)
{
    const QDir res(QDir(programFolder).filePath(QStringLiteral("Res")));
    return res.entryList(kPictureFilters, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QString picturePath(const QString &programFolder, const QString &picture)
{
    if (!plainPictureName(picture))
        return {};
    const QString relative = QStringLiteral("Res/") + picture;
    // The file is checked at its full path, but the relative "Res/NAME" is what is returned.
    return QFileInfo(QDir(programFolder).filePath(relative)).isFile() ? relative : QString();
}

} // namespace th::receipt
