// A stand-in for the few libcurl entry points that Xerces-C's network accessor calls.
//
// The module of the Xml family links Xerces-C statically, and Debian builds it with a libcurl
// network accessor, which would bring libcurl and its whole tree (GnuTLS, Kerberos, LDAP ...) into
// every program that opens the module, and beside every made program. The accessor is never used: every XML
// document is parsed with a resolver that answers all outside entities and DTDs with empty input. So here
// every transfer fails at once, as if the network were unreachable, and the made program stays free of those
// libraries. Compiled into the module of the Xml family only; the programs that parse XML themselves and the
// tests keep the real libcurl.
namespace {

constexpr int kCurlOk = 0;
constexpr int kCurlFailedInit = 2;
constexpr int kCurlMultiInternalError = 4;

} // namespace

extern "C" {

int curl_global_init(long) {
    return kCurlOk; // the accessor refuses to start otherwise, and with it every XML parse
}

void curl_global_cleanup() {}

void* curl_easy_init() {
    return nullptr;
}

int curl_easy_setopt(void*, int, ...) {
    return kCurlFailedInit;
}

int curl_easy_getinfo(void*, int, ...) {
    return kCurlFailedInit;
}

void curl_easy_cleanup(void*) {}

void* curl_multi_init() {
    return nullptr;
}

int curl_multi_add_handle(void*, void*) {
    return kCurlMultiInternalError;
}

int curl_multi_remove_handle(void*, void*) {
    return kCurlMultiInternalError;
}

// Xerces-C reports this as a network error of the fetch and gives up.
int curl_multi_perform(void*, int* runningHandles) {
    if (runningHandles != nullptr) {
        *runningHandles = 0;
    }
    return kCurlMultiInternalError;
}

int curl_multi_cleanup(void*) {
    return kCurlOk;
}

int curl_multi_fdset(void*, void*, void*, void*, int* maxDescriptor) {
    if (maxDescriptor != nullptr) {
        *maxDescriptor = -1;
    }
    return kCurlMultiInternalError;
}

void* curl_multi_info_read(void*, int* messagesLeft) {
    if (messagesLeft != nullptr) {
        *messagesLeft = 0;
    }
    return nullptr;
}

int curl_multi_timeout(void*, long* milliseconds) {
    if (milliseconds != nullptr) {
        *milliseconds = -1;
    }
    return kCurlMultiInternalError;
}

void* curl_slist_append(void*, const char*) {
    return nullptr;
}

void curl_slist_free_all(void*) {}

} // extern "C"
