#pragma once
// The command ids that the command panels' dispatcher (mdlNav::WinCmdMsg) knows, in one place: the
// dispatcher's own table and the checks of the shipped panel pages read the same list. An id of the
// reserved group is known (its right is tested) but has no further effect.
// Threading: constant data, any thread. Errors: none.
#include <algorithm>
#include <array>

namespace mdlNav {

// Ids that open a window, run an action or start a program.
inline constexpr std::array kDispatchActiveIds{
    // record lists
    1220, 1242, 1243, 1244, 1310, 1311, 1312, 1313, 1314, 1315, 1316, 1432, 1470, 1476, 1477, 1479, 1491, 1493,
    1495, 1704, 1714, 8111,
    // record lists of a type-driven list
    1206, 1497, 1503, 1504, 1506, 1507, 1508, 1509, 1510, 1511, 1513, 1514, 1610, 1806,
    // approval lists
    1431, 1434, 1435,
    // new bills
    1047, 1049, 1051, 1056, 1063, 1064, 1079, 1080, 1081, 1082, 1083, 1084, 1085, 1086, 1087, 1088, 1089, 1090,
    1091, 1092, 1094, 1095, 1221, 1268, 1381, 1382, 1400, 1401, 1402, 1403, 1474, 1475, 1485, 1601, 1602, 1603,
    1604, 1605, 1611, 1612, 1613,
    // bill finder
    1076, 1404, 1405, 1473, 1606, 1607, 1608, 1609,
    // goods catalogue
    1245,
    // report windows
    1077, 1237, 1238, 1239, 1240, 1309, 1418, 1656,
    // code-list editor
    1067, 1071, 1246, 1295, 1296, 1297, 1298, 1317, 1406, 1409, 1410, 1416, 1417, 1500, 1516, 1517, 1518,
    // group-and-detail editor
    1218, 1303, 1355, 1357,
    // adding one record
    1478, 1486, 1487, 1488, 1492, 1494, 1498, 1499, 1501, 1502, 1505, 1512, 1804, 1805,
    // settings, users, logs and data
    1031, 1293, 1073, 1249, 1266, 1292, 1294, 1186, 1247, 1187, 1248, 1308, 1906,
    // command panels, the maker's programs, the shared folder
    1175, 1826, 2, 3, 1711, 1712, 1713, 1419,
};

// Ids kept for later use: the right is tested, nothing else happens.
inline constexpr std::array kDispatchReservedIds{
    1219, 1433, 1540, 1541, 1542, 1543, 1544, 1545, 1546, 1547, 1548, 1549, 1550, 1619, 1623, 1625,
    1811, 1812, 1813, 1814, 1815, 1816, 1817, 1818, 1819, 1820, 1821, 1822, 1823, 1824, 1825, 1827, 1828,
    1830, 1831, 1832, 1833, 1841, 1842, 1851, 1852, 1853, 1854, 1855,
};

// The dispatcher knows 197 ids, each once.
static_assert(kDispatchActiveIds.size() + kDispatchReservedIds.size() == 197);

inline constexpr bool IsDispatchActiveId(int id)
{
    return std::find(kDispatchActiveIds.begin(), kDispatchActiveIds.end(), id) != kDispatchActiveIds.end();
}

inline constexpr bool IsDispatchReservedId(int id)
{
    return std::find(kDispatchReservedIds.begin(), kDispatchReservedIds.end(), id) != kDispatchReservedIds.end();
}

inline constexpr bool IsDispatchId(int id)
{
    return IsDispatchActiveId(id) || IsDispatchReservedId(id);
}

} // namespace mdlNav
