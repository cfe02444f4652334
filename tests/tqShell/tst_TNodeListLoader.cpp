/*
 * Tests TNodeListLoader, which turns a system node list into the FormRec records a user may open,
 * and TSysNodeList::FromPacket, which builds that list from a TDataPacket. The filter cases run
 * Load against a TFixedNodeList of four nodes and a TFixedPermissions that holds granted codes and
 * an administrator flag. They then compare the NodeIDs that remain and the application names that
 * Load asked the list for. The packet cases check how columns map to row fields and that a null
 * permission code stays null. They also check that Filter keeps nothing for a non-administrator
 * when the PermissionCode column is missing.
 */
#include "TFixedNodeList.h"
#include "TNodeListLoader.h"
#include "TPacket.h"

#include <QTest>

using namespace Qt::StringLiterals;

class tst_TNodeListLoader : public QObject
{
    Q_OBJECT

private slots:
    void filter_data();
    void filter();
    void noApplicationNameLoadsNothing();
    void fromPacket();
    void fromPacketWithoutPermissionColumn();

private:
    static TFixedNodeList NodeList();
};

// Node 1 has no permission code, while nodes 2, 3 and 4 each require one.
TFixedNodeList tst_TNodeListLoader::NodeList()
{
    TFixedNodeList nodes;
    nodes.Add(1, u"Home"_s, u"TLVX_frmBrowse_Wizard"_s);
    nodes.Add(2, u"Record Absence"_s, u"TLVX_frmRecord_Absence"_s, u"LVX_RECORD_ABSENCE"_s);
    nodes.Add(3, u"Audit"_s, u"TLVX_frmAudit"_s, u"LVX_AUDIT"_s);
    nodes.Add(4, u"User Access"_s, u"TLVX_frmSec_User_Access"_s, u"LVX_MODIFY_USERS"_s, 3);
    return nodes;
}

void tst_TNodeListLoader::filter_data()
{
    QTest::addColumn<QStringList>("granted");
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<bool>("hasPermissionColumn");
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("no permission: only nodes without a code") << QStringList() << false << true << QList<int>{1};
    // Granting the codes of nodes 3 and 4 yields 1, 3 and 4, because node 2 still lacks its code.
    QTest::newRow("granted codes add their nodes")
        << QStringList{u"LVX_AUDIT"_s, u"LVX_MODIFY_USERS"_s} << false << true << QList<int>{1, 3, 4};
    QTest::newRow("a code of no node changes nothing") << QStringList{u"LVX_REPORTS"_s} << false << true << QList<int>{1};
    QTest::newRow("administrator sees all") << QStringList() << true << true << QList<int>{1, 2, 3, 4};
    // Without the PermissionCode column a non-administrator gets nothing, not even the code-free
    // node 1 or nodes whose codes are granted.
    QTest::newRow("no PermissionCode column: nothing") << QStringList{u"LVX_AUDIT"_s} << false << false << QList<int>{};
    QTest::newRow("no PermissionCode column, administrator: all") << QStringList() << true << false
                                                                  << QList<int>{1, 2, 3, 4};
}

void tst_TNodeListLoader::filter()
{
    QFETCH(QStringList, granted);
    QFETCH(bool, administrator);
    QFETCH(bool, hasPermissionColumn);
    QFETCH(QList<int>, expected);

    TFixedNodeList nodes = NodeList();
    // Overrides the column flag on the list that NodeList built.
    nodes.List.HasPermissionCode = hasPermissionColumn;
    TFixedPermissions permissions;
    permissions.Granted = QSet<QString>(granted.cbegin(), granted.cend());
    permissions.Administrator = administrator;

    QList<int> ids;
    // The FormRec order is kept, so expected ids must be listed in node order.
    for (const FormRec& record : TNodeListLoader::Load(&nodes, &permissions, u"LVX"_s))
        ids << record.NodeID;
    QCOMPARE(ids, expected);
    // Load must ask the node list exactly once, for the application name it was given.
    QCOMPARE(nodes.AskedFor, QStringList{u"LVX"_s});
}

void tst_TNodeListLoader::noApplicationNameLoadsNothing()
{
    TFixedNodeList nodes = NodeList();
    TFixedPermissions permissions;
    permissions.Administrator = true;
    // An empty application name returns nothing and never queries the list, even for an
    // administrator.
    QVERIFY(TNodeListLoader::Load(&nodes, &permissions, QString()).isEmpty());
    QVERIFY(nodes.AskedFor.isEmpty());
    // A null permissions pointer also yields nothing.
    QVERIFY(TNodeListLoader::Load(&nodes, nullptr, u"LVX"_s).isEmpty());
}

void tst_TNodeListLoader::fromPacket()
{
    TDataPacket packet;
    // The upper-case NODEID column still fills NodeID, as the checks below show; FormArguments is
    // a memo field.
    packet.fields = {TFieldDesc{u"NODEID"_s, ftInteger, 0, 0},     TFieldDesc{u"SystemGroup"_s, ftString, 20, 0},
                     TFieldDesc{u"UniqueID"_s, ftInteger, 0, 0},   TFieldDesc{u"ParentNode"_s, ftInteger, 0, 0},
                     TFieldDesc{u"NodeName"_s, ftString, 100, 0},  TFieldDesc{u"FormClass"_s, ftString, 100, 0},
                     TFieldDesc{u"NodeImageIndex"_s, ftInteger, 0, 0}, TFieldDesc{u"FormArguments"_s, ftMemo, 0, 0},
                     TFieldDesc{u"PermissionCode"_s, ftString, 100, 0}};
    // Integers arrive as qint64 values; the first row's PermissionCode is a null variant.
    packet.rows << QVariantList{1LL, u"LVX"_s, 1LL, 0LL, u"Home"_s, u"THome"_s, 0LL, u"[Params]\r\nA=1"_s, QVariant()};
    packet.rows << QVariantList{2LL, u"LVX"_s, 2LL, 1LL, u"Audit"_s, u"TAudit"_s, 5LL, QVariant(), u"LVX_AUDIT"_s};

    const TSysNodeList list = TSysNodeList::FromPacket(packet);
    QVERIFY(list.HasPermissionCode);
    QCOMPARE(list.Rows.size(), 2);
    QCOMPARE(list.Rows[0].NodeID, 1);
    QCOMPARE(list.Rows[0].FormArguments, u"[Params]\r\nA=1"_s);
    // A null variant stays null rather than becoming an empty string.
    QVERIFY(list.Rows[0].PermissionCode.isNull());
    QCOMPARE(list.Rows[1].ParentNode, 1);
    QCOMPARE(list.Rows[1].NodeImageIndex, 5);
    QCOMPARE(list.Rows[1].PermissionCode.toString(), u"LVX_AUDIT"_s);

    TFixedPermissions nobody;
    // A user with no grants keeps only the row whose code is null.
    QCOMPARE(TNodeListLoader::Filter(list, &nobody).size(), 1);
}

void tst_TNodeListLoader::fromPacketWithoutPermissionColumn()
{
    TDataPacket packet;
    packet.fields = {TFieldDesc{u"NodeID"_s, ftInteger, 0, 0}, TFieldDesc{u"NodeName"_s, ftString, 100, 0}};
    packet.rows << QVariantList{1LL, u"Home"_s};
    const TSysNodeList list = TSysNodeList::FromPacket(packet);
    // HasPermissionCode is false when no column of that name exists, and Filter then keeps nothing
    // for a non-administrator.
    QVERIFY(!list.HasPermissionCode);
    TFixedPermissions nobody;
    QVERIFY(TNodeListLoader::Filter(list, &nobody).isEmpty());
}

QTEST_GUILESS_MAIN(tst_TNodeListLoader)
#include "tst_TNodeListLoader.moc"
