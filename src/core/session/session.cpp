/*
 * Keeps who is signed in, what they may do and where the program runs. signIn sets the journal
 * user, parses the rights text and rebuilds the four owner filters. Each filter turns into extra
 * SQL conditions together with their bound values. setProgramFolder fixes the program folder and
 * the settings file, and the run-path helpers convert between paths under that folder and the
 * stored "[RunPath]\" form.
 */
#include "core/session/session.h"

#include "core/history/journal.h"

#include <QDir>

namespace th {

namespace {
const QString kRunPath = QStringLiteral("[RunPath]\\");
const QString kRightWords[5] = {QStringLiteral("新增单据"), QStringLiteral("修改单据"),
                                QStringLiteral("删除单据"), QStringLiteral("数据总览"),
                                QStringLiteral("经营报表")};
} // namespace

void OwnerFilter::reset(bool allData, const QString &user)
{
    // With allData the filter names no user, so sql() adds no owner clause.
    m_user = allData ? QString() : user;
    m_extra.clear();
}

QString OwnerFilter::sql(Binds &binds) const
{
    QString out;
    if (!m_user.isEmpty()) {
        // Rows of the user or of kUserSupervisor pass; the two binds are appended in the order of
        // their placeholders.
        out += QStringLiteral(" And (%1 = ? Or %1 = ?)").arg(m_column);
        binds << m_user << kUserSupervisor;
    }
    for (const SqlCondition &c : m_extra) {
        out += QStringLiteral(" And (") + c.sql + QLatin1Char(')');
        binds << c.binds;
    }
    return out;
}

Rights Rights::parse(const QString &range)
{
    Rights r;
    // Each right is a substring test, so the order of the words and the separators between them do
    // not matter.
    r.add = range.contains(kRightWords[0]);
    r.edit = range.contains(kRightWords[1]);
    r.remove = range.contains(kRightWords[2]);
    r.allData = range.contains(kRightWords[3]);
    r.reports = range.contains(kRightWords[4]);
    return r;
}

QString Rights::toRange() const
{
    QStringList words;
    const bool flags[5] = {add, edit, remove, allData, reports};
    for (int i = 0; i < 5; ++i)
        if (flags[i])
            words << kRightWords[i];
    // Words come in a fixed order joined by a full-width comma, which parse reads back into the
    // same flags.
    return words.join(QStringLiteral("，"));
}

Session::Session() = default;

void Session::signIn(const QString &user, const QString &powerRange)
{
    // Whoever signs in is who the change journal names from now on.
    history::setUser(user);
    currentUser = user;
    // Rights and the user must be set before resetFilters, which reads both of them.
    rights = Rights::parse(powerRange);
    resetFilters();
}

void Session::resetFilters()
{
    accountFilter.reset(rights.allData, currentUser);
    customerFilter.reset(rights.allData, currentUser);
    billFilter.reset(rights.allData, currentUser);
    moneyFilter.reset(rights.allData, currentUser);
}

void Session::setProgramFolder(const QString &folder)
{
    // cleanPath drops any trailing slash, so exactly one is added back; collapseRunPath's prefix
    // test relies on it.
    programFolder = QDir::cleanPath(folder) + QLatin1Char('/');
    // An installed copy keeps the settings in the user's settings folder: its
    // launcher names the file in TALLYHOUSE_SETTINGS. A copy run from its own
    // folder keeps them there.
    const QString elsewhere = qEnvironmentVariable("TALLYHOUSE_SETTINGS");
    settingsFile = elsewhere.isEmpty() ? programFolder + QStringLiteral("TallyHouse.ini") : elsewhere;
}

QString Session::expandRunPath(const QString &path) const
{
    // The prefix match ignores case, so "[runpath]\Res\logo.png" becomes the program folder plus
    // "Res/logo.png".
    if (path.startsWith(kRunPath, Qt::CaseInsensitive)) {
        QString rest = path.mid(kRunPath.size());
        rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
        return programFolder + rest;
    }
    return path;
}

QString Session::collapseRunPath(const QString &path) const
{
    const QString clean = QDir::cleanPath(path);
    // Here the prefix match is case-sensitive, and a path outside the folder comes back as given,
    // not cleaned.
    if (!programFolder.isEmpty() && clean.startsWith(programFolder))
        return kRunPath + clean.mid(programFolder.size()).replace(QLatin1Char('/'), QLatin1Char('\\'));
    return path;
}

} // namespace th
