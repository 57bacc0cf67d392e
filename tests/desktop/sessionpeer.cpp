// A small session manager for the desktop tests: it speaks the X session management protocol
// (XSMP, through libSM and libICE) with one client at a time, takes its commands on standard
// input, one a line, and reports what the client says on standard output, one line each.
//
// Commands:
//   save-shutdown   asks the client whether it may end: SaveYourself, global, at shut-down,
//                   any interaction allowed
//   save            a checkpoint: SaveYourself, local, no shut-down, no interaction
//   die             goes ahead with the shut-down
//   cancel          the shut-down is cancelled
// Reports:
//   listening IDS          once, first: the value for SESSION_MANAGER
//   register ID            a client registered
//   property NAME VALUE... a property the client set (numbers for CARD8, else its strings)
//   interact-request       the client asked to interact with the user
//   save-done SUCCESS      the client has saved, 1 or 0
//   closed                 the client closed its connection (or it broke)

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

SmsConn g_client = nullptr;
IceConn g_clientIce = nullptr;

void report(const std::string &line)
{
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

Bool allowEveryHost(char *)
{
    // The socket is the test's own; no authentication is needed.
    return True;
}

void ignoreIoError(IceConn)
{
    // The default handler ends the process; a client that goes away is reported instead.
}

Status registerClient(SmsConn conn, SmPointer, char *previousId)
{
    std::free(previousId);
    char *id = SmsGenerateClientID(conn);
    SmsRegisterClientReply(conn, id);
    report(std::string("register ") + (id ? id : "?"));
    std::free(id);
    return 1;
}

void interactRequest(SmsConn conn, SmPointer, int)
{
    report("interact-request");
    SmsInteract(conn);
}

void interactDone(SmsConn, SmPointer, Bool cancel)
{
    report(std::string("interact-done ") + (cancel ? "1" : "0"));
}

void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool)
{
    report("save-yourself-request");
}

void phase2Request(SmsConn conn, SmPointer)
{
    SmsSaveYourselfPhase2(conn);
}

void saveYourselfDone(SmsConn, SmPointer, Bool success)
{
    report(std::string("save-done ") + (success ? "1" : "0"));
}

void closeConnection(SmsConn conn, SmPointer, int count, char **reasons)
{
    SmFreeReasons(count, reasons);
    report("closed");
    SmsCleanUp(conn);
    IceCloseConnection(g_clientIce);
    g_client = nullptr;
    g_clientIce = nullptr;
}

void setProperties(SmsConn, SmPointer, int count, SmProp **props)
{
    for (int i = 0; i < count; ++i) {
        std::string line = std::string("property ") + props[i]->name;
        const bool card8 = std::strcmp(props[i]->type, SmCARD8) == 0;
        for (int v = 0; v < props[i]->num_vals; ++v) {
            const SmPropValue &value = props[i]->vals[v];
            if (card8 && value.length >= 1)
                line += " " + std::to_string(static_cast<const unsigned char *>(value.value)[0]);
            else
                line += " " + std::string(static_cast<const char *>(value.value), value.length);
        }
        report(line);
        SmFreeProperty(props[i]);
    }
    std::free(props);
}

void deleteProperties(SmsConn, SmPointer, int count, char **names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void getProperties(SmsConn conn, SmPointer)
{
    SmsReturnProperties(conn, 0, nullptr);
}

Status newClient(SmsConn conn, SmPointer, unsigned long *mask, SmsCallbacks *callbacks, char **)
{
    g_client = conn;
    std::memset(callbacks, 0, sizeof *callbacks);
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = phase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask
        | SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask
        | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    return 1;
}

void command(const std::string &line)
{
    if (!g_client) {
        report("error no client");
        return;
    }
    if (line == "save-shutdown")
        SmsSaveYourself(g_client, SmSaveBoth, True, SmInteractStyleAny, False);
    else if (line == "save")
        SmsSaveYourself(g_client, SmSaveLocal, False, SmInteractStyleNone, False);
    else if (line == "die")
        SmsDie(g_client);
    else if (line == "cancel")
        SmsShutdownCancelled(g_client);
    else
        report("error unknown command " + line);
    IceFlush(g_clientIce);
}

} // namespace

int main()
{
    char error[256] = {};
    if (!SmsInitialize("tabli-tests", "1.0", newClient, nullptr, allowEveryHost, sizeof error, error)) {
        std::fprintf(stderr, "sessionpeer: %s\n", error);
        return 2;
    }
    IceSetIOErrorHandler(ignoreIoError);
    int count = 0;
    IceListenObj *listeners = nullptr;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "sessionpeer: %s\n", error);
        return 2;
    }
    for (int i = 0; i < count; ++i)
        IceSetHostBasedAuthProc(listeners[i], allowEveryHost);
    char *ids = IceComposeNetworkIdList(count, listeners);
    report(std::string("listening ") + ids);
    std::free(ids);

    std::string input;
    while (true) {
        std::vector<pollfd> fds;
        fds.push_back({STDIN_FILENO, POLLIN, 0});
        for (int i = 0; i < count; ++i)
            fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        if (g_clientIce)
            fds.push_back({IceConnectionNumber(g_clientIce), POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0)
            continue;
        if (fds[0].revents) {
            char buffer[256];
            const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
            if (got <= 0)
                break; // the test has gone
            input.append(buffer, static_cast<size_t>(got));
            for (size_t end; (end = input.find('\n')) != std::string::npos;) {
                command(input.substr(0, end));
                input.erase(0, end + 1);
            }
        }
        for (int i = 0; i < count; ++i) {
            if (!fds[1 + i].revents || g_clientIce)
                continue;
            IceAcceptStatus status;
            IceConn conn = IceAcceptConnection(listeners[i], &status);
            if (!conn)
                continue;
            IceConnectStatus state;
            while ((state = IceConnectionStatus(conn)) == IceConnectPending) {
                if (IceProcessMessages(conn, nullptr, nullptr) == IceProcessMessagesIOError)
                    break;
            }
            if (IceConnectionStatus(conn) == IceConnectAccepted)
                g_clientIce = conn;
            else
                IceCloseConnection(conn);
        }
        if (g_clientIce && fds.size() > size_t(1 + count) && fds.back().revents) {
            IceConn conn = g_clientIce;
            if (IceProcessMessages(conn, nullptr, nullptr) == IceProcessMessagesIOError && g_clientIce == conn) {
                report("closed");
                if (g_client)
                    SmsCleanUp(g_client);
                IceCloseConnection(conn);
                g_client = nullptr;
                g_clientIce = nullptr;
            }
        }
    }
    IceFreeListenObjs(count, listeners);
    return 0;
}
