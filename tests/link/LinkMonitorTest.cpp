// The link monitor's rows on a capture port: sent frames, accepted and dropped
// packets with their reasons, the ring's bound, the filter and the pause.
#include "link/LinkMonitor.h"
#include "support/Fixture.h"

using rlink::LinkMonitorFilter;
using rlink::LinkMonitorModel;

class LinkMonitorTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        form->ComPort1().clock = [this] { return now; };
        now = 5000; // the connect resets the row times to 0
        connectIdle();
    }
    void TearDown() override { form->ComPort1().removeObserver(model.get()); }

    void attach(int capacity = LinkMonitorModel::kDefaultCapacity) {
        model = std::make_unique<LinkMonitorModel>(capacity);
        form->ComPort1().addObserver(model.get());
    }
    QStringList lines() {
        model->flush();
        QList<int> rows;
        for (int r = 0; r < model->rowCount(); ++r)
            rows << r;
        return model->rowsText(rows).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    qint64 now = 0;
    std::unique_ptr<LinkMonitorModel> model;
};

TEST_F(LinkMonitorTest, RowsForSentFramesAndEveryFateOfAPacket) {
    attach();
    // One write holding two frames is two rows.
    now = 5010;
    form->ComPort1().write("*?S#*??ba#");
    now = 5020;
    const QByteArray goodS = digitsRecord("S", 129, '1');
    feed(goodS);
    now = 5030;
    QByteArray badS = goodS;
    badS[40] = 'x';
    feed(badS);
    feed("Z123");
    feed("");
    feed(QByteArray("U\0ab\r\\\x7f\xe9", 8)); // no digit test; odd bytes shown escaped
    // 300 characters of junk without "#": cut at the size limit.
    capture->receive("*" + QByteArray(300, '7'));
    // While a relay write waits, an O record that is not its echo is dropped.
    st().txRelaysJob = true;
    st().frameRelays = "*O" + QByteArray(24, '1') + "#";
    feed("O" + QByteArray(24, '2'));
    st().txRelaysJob = false;

    const QStringList expected = {
        "10\ttx\tS\t\t*?S#",
        "10\ttx\tba\t\t*??ba#",
        "20\trx\tS\t\t*" + QString::fromLatin1(goodS) + "#",
        "30\tdrop\tS\tdigit test\t*" + QString::fromLatin1(badS) + "#",
        "30\tdrop\t\tunknown letter\t*Z123#",
        "30\tdrop\t\tempty\t*#",
        "30\trx\tU\t\t*U\\0ab\\r\\\\\\x7F\\xE9#",
        "30\tdrop\t\ttoo long\t*" + QString(254, QLatin1Char('7')),
        "30\tdrop\tO\tnot the echo\t*O" + QString(24, QLatin1Char('2')) + "#",
    };
    EXPECT_EQ(lines(), expected);
    EXPECT_EQ(model->data(model->index(6, LinkMonitorModel::ColText)).toString(),
              QStringLiteral("*U\\0ab\\r\\\\\\x7F\\xE9#"));
}

TEST_F(LinkMonitorTest, RingNeverGrowsPastItsBound) {
    attach(5);
    for (int i = 0; i < 3; ++i)
        feed("Z" + QByteArray::number(i));
    model->flush();
    // More than the ring holds between two flushes, then floods of junk.
    for (int i = 3; i < 12; ++i)
        feed("Z" + QByteArray::number(i));
    capture->receive(QByteArray(10000, '#'));
    model->flush();
    EXPECT_EQ(model->rowCount(), 5);
    EXPECT_TRUE(lines().first().endsWith(QStringLiteral("*Z7#")));
    capture->receive(QByteArray(2000, '*') + "#");
    for (int i = 0; i < 200; ++i)
        capture->receive("*" + QByteArray(255, char(i)));
    EXPECT_EQ(model->rowCount(), 5);
    EXPECT_EQ(lines().last(), QStringLiteral("0\tdrop\t\ttoo long\t*") + QStringLiteral("\\xC7").repeated(254));
}

TEST_F(LinkMonitorTest, FilterByKindAndDirection) {
    attach();
    form->ComPort1().write("*?S#*?O#");
    feed(digitsRecord("S", 129));
    feed(digitsRecord("S", 100)); // short: digit test
    feed(digitsRecord("O", 25));
    model->flush();
    LinkMonitorFilter filter;
    filter.setSourceModel(model.get());
    struct Case {
        QByteArray kind;
        LinkMonitorFilter::Dirs dirs;
        int rows;
    };
    const Case cases[] = {
        {"", LinkMonitorFilter::Dirs::All, 5},      {"S", LinkMonitorFilter::Dirs::All, 3},
        {"S", LinkMonitorFilter::Dirs::Tx, 1},      {"S", LinkMonitorFilter::Dirs::Rx, 1},
        {"S", LinkMonitorFilter::Dirs::Drop, 1},    {"", LinkMonitorFilter::Dirs::Received, 3},
        {"O", LinkMonitorFilter::Dirs::Received, 1}, {"W", LinkMonitorFilter::Dirs::All, 0},
    };
    for (const Case& c : cases) {
        filter.setKind(c.kind);
        filter.setDirs(c.dirs);
        EXPECT_EQ(filter.rowCount(), c.rows) << c.kind.constData() << int(c.dirs);
    }
    // New rows pass through the filter as they arrive.
    filter.setKind("S");
    filter.setDirs(LinkMonitorFilter::Dirs::Rx);
    feed(digitsRecord("S", 129, '2'));
    model->flush();
    EXPECT_EQ(filter.rowCount(), 2);
}

TEST_F(LinkMonitorTest, PauseSkipsAndClearForgets) {
    attach();
    feed("Z1");
    model->setPaused(true); // shows what came before
    EXPECT_EQ(model->rowCount(), 1);
    feed("Z2");
    feed("Z3");
    model->flush();
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->skipped(), 2);
    model->setPaused(false);
    feed("Z4");
    EXPECT_EQ(lines().last(), QStringLiteral("0\tdrop\t\tunknown letter\t*Z4#"));
    model->clear();
    EXPECT_EQ(model->rowCount(), 0);
    // Detached, it sees nothing more.
    form->ComPort1().removeObserver(model.get());
    feed("Z5");
    model->flush();
    EXPECT_EQ(model->rowCount(), 0);
}
