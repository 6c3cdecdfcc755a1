#include "gui/TestHttpServer.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <stdexcept>

namespace lumaro::test {
namespace {

// Self-signed for 127.0.0.1, valid 2020-2099; made for these tests only.
constexpr const char* kCertificatePem = R"(-----BEGIN CERTIFICATE-----
MIIBfDCCASKgAwIBAgIUUwg+YcSTIOQFeLC2THsjIZv/bs8wCgYIKoZIzj0EAwIw
KjESMBAGA1UEAwwJMTI3LjAuMC4xMRQwEgYDVQQKDAtMdW1hcm8gdGVzdDAgFw0y
MDAxMDEwMDAwMDBaGA8yMDk5MTIzMTAwMDAwMFowKjESMBAGA1UEAwwJMTI3LjAu
MC4xMRQwEgYDVQQKDAtMdW1hcm8gdGVzdDBZMBMGByqGSM49AgEGCCqGSM49AwEH
A0IABBNpDpCYxDoMhvk8VWak6+NtP+8VOOJG+eAKYpCJ7o1qKPkj4fS2wmwJ1AE2
DpSSeGy3oz7JejTiCTAQTC6avIqjJDAiMA8GA1UdEQQIMAaHBH8AAAEwDwYDVR0T
AQH/BAUwAwEB/zAKBggqhkjOPQQDAgNIADBFAiBFmYJf9fBnTbci7D7RYJvxA1J/
g2BVwUP0akiSFfxmGgIhANMOwro6IR8X6Cdvwi53Gw+RpY9B1OFwx+ZEw7dqJK4i
-----END CERTIFICATE-----
)";
constexpr const char* kPrivateKeyPem = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgdRacoSnDWFyHOaRP
8j2Tw0MgQhaD8ykAhXQzqXYW0rChRANCAAQTaQ6QmMQ6DIb5PFVmpOvjbT/vFTji
RvngCmKQie6Naij5I+H0tsJsCdQBNg6Uknhst6M+yXo04gkwEEwumryK
-----END PRIVATE KEY-----
)";

QByteArray ReasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

bool HasHeader(const TestHttpServer::Headers& headers, const QByteArray& name) {
    for (const auto& header : headers)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Parses one request from the front of `buffer`; false while it is incomplete.
bool ParseRequest(QByteArray& buffer, TestHttpServer::Request& request) {
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) return false;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    const qsizetype question = request.target.indexOf('?');
    request.path = question < 0 ? request.target : request.target.left(question);
    request.query = question < 0 ? QByteArray() : request.target.mid(question + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0) request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() < headEnd + 4 + length) return false;
    request.body = buffer.mid(headEnd + 4, length);
    buffer.remove(0, headEnd + 4 + length);
    return true;
}

QByteArray Serialize(const TestHttpServer::Response& response) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + ReasonPhrase(response.status) + "\r\n";
    for (const auto& header : response.headers) out += header.first + ": " + header.second + "\r\n";
    if (!HasHeader(response.headers, "Content-Type")) out += "Content-Type: text/html; charset=utf-8\r\n";
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += response.body;
    return out;
}

}  // namespace

class TestHttpServer::Worker {
public:
    explicit Worker(Transport transport) : transport_(transport) {
        thread_.setObjectName(QStringLiteral("TestHttpServer"));
        thread_.start();
        context_ = new QObject;
        context_->moveToThread(&thread_);
        QMetaObject::invokeMethod(context_, [this] { Listen(); }, Qt::BlockingQueuedConnection);
        if (port_ == 0) {
            Stop();
            throw std::runtime_error("TestHttpServer: cannot listen on 127.0.0.1");
        }
    }

    ~Worker() { Stop(); }

    quint16 port() const { return port_; }
    Transport transport() const { return transport_; }

    void Route(const QByteArray& path, const Response& response) {
        QMutexLocker lock(&mutex_);
        routes_.insert(path, response);
    }

    std::vector<Request> Requests() const {
        QMutexLocker lock(&mutex_);
        return requests_;
    }

    void ReleaseHeld() {
        QMetaObject::invokeMethod(
            context_,
            [this] {
                const auto held = std::move(held_);
                held_.clear();
                for (const auto& [socket, response] : held)
                    if (socket) Send(socket, response);
            },
            Qt::BlockingQueuedConnection);
    }

private:
    void Stop() {
        if (!thread_.isRunning()) return;
        QMetaObject::invokeMethod(
            context_,
            [this] {
                held_.clear();
                delete server_;  // its connections with it
                server_ = nullptr;
            },
            Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
        delete context_;
    }

    void Listen() {
        if (transport_ == Transport::SelfSignedTls) {
            auto* tls = new QSslServer(context_);
            QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
            configuration.setLocalCertificate(QSslCertificate(QByteArray(kCertificatePem)));
            configuration.setPrivateKey(QSslKey(QByteArray(kPrivateKeyPem), QSsl::Ec));
            configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
            tls->setSslConfiguration(configuration);
            server_ = tls;
        } else {
            server_ = new QTcpServer(context_);
        }
        QObject::connect(server_, &QTcpServer::pendingConnectionAvailable, context_, [this] {
            while (QTcpSocket* socket = server_->nextPendingConnection()) Accept(socket);
        });
        if (server_->listen(QHostAddress::LocalHost, 0)) port_ = server_->serverPort();
    }

    void Accept(QTcpSocket* socket) {
        auto buffer = std::make_shared<QByteArray>();
        auto answered = std::make_shared<bool>(false);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer, answered] {
            buffer->append(socket->readAll());
            Request request;
            if (*answered || !ParseRequest(*buffer, request)) return;
            *answered = true;  // one request per connection: every answer closes it
            Answer(socket, request);
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    void Answer(QTcpSocket* socket, const Request& request) {
        Response response;
        {
            QMutexLocker lock(&mutex_);
            requests_.push_back(request);
            const auto route = routes_.find(request.path);
            if (route == routes_.end()) {
                response.status = 404;
                response.body = "<html><body><h1>404 Not Found</h1></body></html>";
            } else {
                response = route.value();
            }
        }
        if (!response.basicAuth.isEmpty() &&
            request.headers.value("authorization") != "Basic " + response.basicAuth.toBase64()) {
            Response challenge;
            challenge.status = 401;
            challenge.headers = {{"WWW-Authenticate", "Basic realm=\"Lumaro test\""}};
            challenge.body = "<html><body><h1>401 Unauthorized</h1></body></html>";
            Send(socket, challenge);
            return;
        }
        if (response.held) {
            held_.emplace_back(QPointer<QTcpSocket>(socket), response);
        } else if (response.delayMs > 0) {
            QTimer::singleShot(response.delayMs, socket, [this, socket, response] { Send(socket, response); });
        } else {
            Send(socket, response);
        }
    }

    static void Send(QTcpSocket* socket, const Response& response) {
        socket->write(Serialize(response));
        socket->disconnectFromHost();
    }

    const Transport transport_;
    QThread thread_;
    QObject* context_ = nullptr;
    QTcpServer* server_ = nullptr;  // lives on thread_
    quint16 port_ = 0;
    std::vector<std::pair<QPointer<QTcpSocket>, Response>> held_;  // touched on thread_ only

    mutable QMutex mutex_;
    QMap<QByteArray, Response> routes_;
    std::vector<Request> requests_;
};

TestHttpServer::TestHttpServer(Transport transport) : worker_(std::make_unique<Worker>(transport)) {}
TestHttpServer::~TestHttpServer() = default;

quint16 TestHttpServer::port() const { return worker_->port(); }

QString TestHttpServer::Url(const QString& path) const {
    const QString scheme = worker_->transport() == Transport::SelfSignedTls ? QStringLiteral("https") : QStringLiteral("http");
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(port()).arg(path);
}

void TestHttpServer::Route(const QString& path, const Response& response) { worker_->Route(path.toUtf8(), response); }

std::vector<TestHttpServer::Request> TestHttpServer::Requests() const { return worker_->Requests(); }

int TestHttpServer::CountRequests(const QString& path) const {
    const QByteArray wanted = path.toUtf8();
    int count = 0;
    for (const Request& request : worker_->Requests())
        if (request.path == wanted) ++count;
    return count;
}

void TestHttpServer::ReleaseHeld() { worker_->ReleaseHeld(); }

TestHttpServer::Response TestHttpServer::Html(const QString& html) {
    Response response;
    response.body = html.toUtf8();
    return response;
}

TestHttpServer::Response TestHttpServer::Text(const QByteArray& text, const QByteArray& contentType) {
    Response response;
    response.headers = {{"Content-Type", contentType}};
    response.body = text;
    return response;
}

TestHttpServer::Response TestHttpServer::Attachment(const QString& fileName, const QByteArray& bytes) {
    Response response;
    response.headers = {{"Content-Type", "application/octet-stream"},
                        {"Content-Disposition", "attachment; filename=\"" + QUrl::toPercentEncoding(fileName) +
                                                    "\"; filename*=UTF-8''" + QUrl::toPercentEncoding(fileName)}};
    response.body = bytes;
    return response;
}

}  // namespace lumaro::test
