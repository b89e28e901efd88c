#pragma once
// The demonstration shop's master data, as the bill simulation needs it: the
// stored rows with their keys, and the habits of each partner.
#include "core/common/outcome.h"
#include "core/db/database.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>
#include <cstdint>

namespace th::demo {

struct DemoProduct {
    QString serial, cls, name, type, unit;
    double priceIn = 0, priceOut = 0, original = 0;
    int warn = 0;
    int supplier = 0; // position in DemoBook::suppliers
    qint64 index = 0;
};

struct DemoPartner {
    QString name;
    double owe = 0;    // opening debt as stored in CustomerOwe
    QString power;     // CustomerPower, also the partner's usual salesman
    QString likes;     // product class letters the partner mostly buys
    bool bulk = false; // buys in larger quantities (contractors, hotels)
    qint64 index = 0;
};

struct DemoAccount {
    QString name;
    double base = 0;
    bool cash = false;
    qint64 index = 0;
};

struct DemoBook {
    QVector<DemoProduct> products;
    QVector<DemoPartner> customers;
    QVector<DemoPartner> suppliers;
    QVector<DemoAccount> accounts;
    // Special prices by (CustomerIndex, ProductIndex).
    QHash<QPair<qint64, qint64>, double> prices;
    QString salesClerk, buyClerk, cashier;
};

// Small deterministic generator (splitmix64): the same seed gives the same
// shop on every machine and compiler.
class DemoRandom {
public:
    explicit DemoRandom(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Whole number in [lo, hi].
    int range(int lo, int hi) { return lo + int(next() % std::uint64_t(hi - lo + 1)); }
    bool chance(int percent) { return range(1, 100) <= percent; }

private:
    std::uint64_t m_state;
};

// Writes goods bills, their lines and money bills for the `days` days before
// `reference` and for that day itself, following the shop's stock and the
// partners' habits.
Outcome writeBusiness(Database &db, const DemoBook &book, const QDate &reference, int days);

} // namespace th::demo
