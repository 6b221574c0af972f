// The route loop's entries the routing-window tools call, kept in a file
// of their own: the loop's command names and the dispatch's share a scope
// nowhere else.
#include "edit/urtool.h"
#include "router/routeloop.h"

void UrStartRouting() {
    urStartRouting();
}

void UrShowCurrentConn() {
    urShowCurrentConn();
}
