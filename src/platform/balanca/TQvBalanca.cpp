#include "platform/balanca/TQvBalanca.h"

#include "platform/DataFolder.h"

#include <algorithm>
#include <fstream>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace qv {

namespace fs = std::filesystem;
using Relogio = std::chrono::steady_clock;

namespace {

constexpr char ENQ = 0x05;
constexpr char STX = 0x02;
constexpr char ETX = 0x03;

speed_t velocidade(int baud) {
    switch (baud) {
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    default:
        return B9600;
    }
}

int abrirSerial(const fs::path& caminho, int baud) {
    std::error_code ec;
    if (!fs::is_character_file(caminho, ec))
        return -1;
    const int fd = ::open(caminho.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    termios t{};
    if (::tcgetattr(fd, &t) != 0) {
        ::close(fd);
        return -1;
    }
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    ::cfsetispeed(&t, velocidade(baud));
    ::cfsetospeed(&t, velocidade(baud));
    if (::tcsetattr(fd, TCSANOW, &t) != 0) {
        ::close(fd);
        return -1;
    }
    ::tcflush(fd, TCIOFLUSH);
    return fd;
}

int abrirTcp(const std::string& host, const std::string& porta, int timeoutMs) {
    addrinfo dica{};
    dica.ai_socktype = SOCK_STREAM;
    addrinfo* lista = nullptr;
    if (::getaddrinfo(host.c_str(), porta.c_str(), &dica, &lista) != 0)
        return -1;
    int fd = -1;
    for (addrinfo* a = lista; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            pollfd p{fd, POLLOUT, 0};
            int erro = 0;
            socklen_t n = sizeof erro;
            if (errno != EINPROGRESS || ::poll(&p, 1, timeoutMs) != 1 ||
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &erro, &n) != 0 || erro != 0) {
                ::close(fd);
                fd = -1;
            }
        }
    }
    ::freeaddrinfo(lista);
    return fd;
}

} // namespace

int pesoDoQuadro(const std::string& quadro) {
    const auto ini = quadro.rfind(STX);
    if (ini == std::string::npos || quadro.size() < ini + 7 || quadro[ini + 6] != ETX)
        return -1;
    const std::string digitos = quadro.substr(ini + 1, 5);
    if (!std::all_of(digitos.begin(), digitos.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::stoi(digitos);
}

TQvBalanca::~TQvBalanca() {
    Desativar();
}

namespace {

struct TabelaModelos {
    std::vector<std::string> nomes;
    std::map<std::string, std::string> protocolo;
};

TabelaModelos lerModelos(const fs::path& arquivo) {
    TabelaModelos t;
    std::ifstream in(arquivo);
    std::string linha;
    bool cabecalho = true;
    while (std::getline(in, linha)) {
        if (!linha.empty() && linha.back() == '\r')
            linha.pop_back();
        if (linha.empty() || linha[0] == '#')
            continue;
        if (cabecalho) { // "modelo;protocolo"
            cabecalho = false;
            continue;
        }
        const auto sep = linha.find(';');
        const std::string nome = linha.substr(0, sep);
        if (nome.empty() || t.protocolo.count(nome))
            continue;
        t.nomes.push_back(nome);
        t.protocolo[nome] = sep == std::string::npos ? std::string() : linha.substr(sep + 1);
    }
    if (t.nomes.empty() || t.nomes.front() != "balNenhum") {
        t = {};
        t.nomes = {"balNenhum", "balToledo", "balFilizola"};
        t.protocolo = {{"balNenhum", ""}, {"balToledo", "ENQ-STX"}, {"balFilizola", "ENQ-STX"}};
    }
    return t;
}

const TabelaModelos& tabelaModelos() {
    static const TabelaModelos t = lerModelos(dataFolder() / "tabelas" / "balancas.csv");
    return t;
}

} // namespace

const std::vector<std::string>& TQvBalanca::Modelos() {
    return tabelaModelos().nomes;
}

bool TQvBalanca::Suportado(const std::string& modelo) {
    const auto& p = tabelaModelos().protocolo;
    const auto i = p.find(modelo);
    return i != p.end() && i->second == "ENQ-STX";
}

std::string TQvBalanca::NaoSuportado(const std::string& modelo) {
    return "Alerta#A balança " + modelo +
           " não é suportada: o programa lê apenas balanças do protocolo ENQ-STX (modelos da lista "
           "\"Modelo Balança\").";
}

std::vector<std::string> TQvBalanca::Portas() {
    std::vector<std::string> portas;
    for (int n = 1; n <= 64; ++n)
        if (fs::exists("/dev/ttyS" + std::to_string(n - 1)))
            portas.push_back("COM" + std::to_string(n));
    std::vector<std::string> usb;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/dev", ec)) {
        const std::string nome = e.path().filename().string();
        if (nome.rfind("ttyUSB", 0) == 0 || nome.rfind("ttyACM", 0) == 0)
            usb.push_back(e.path().string());
    }
    std::sort(usb.begin(), usb.end());
    portas.insert(portas.end(), usb.begin(), usb.end());
    portas.push_back("LPT1");
    portas.push_back("TCP:127.0.0.1:9100");
    return portas;
}

fs::path TQvBalanca::CaminhoSerial(const std::string& porta) {
    if (porta.size() > 3 && (porta.rfind("COM", 0) == 0 || porta.rfind("com", 0) == 0)) {
        const std::string n = porta.substr(3);
        if (n.size() <= 2 && std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            const int i = std::stoi(n);
            if (i >= 1)
                return "/dev/ttyS" + std::to_string(i - 1);
        }
        return {};
    }
    if (porta.rfind("/dev/", 0) == 0 && porta.find("/..") == std::string::npos)
        return porta;
    return {};
}

bool TQvBalanca::Ativar() {
    Desativar();
    erro_.clear();
    if (Modelo.empty() || Modelo == "balNenhum") {
        erro_ = NaoConecta;
        return false;
    }
    if (!Suportado(Modelo)) {
        erro_ = NaoSuportado(Modelo);
        return false;
    }
    if (Porta.rfind("TCP:", 0) == 0) {
        const std::string resto = Porta.substr(4);
        const auto dois = resto.rfind(':');
        if (dois != std::string::npos && dois > 0)
            fd_ = abrirTcp(resto.substr(0, dois), resto.substr(dois + 1), 2000);
    } else if (const fs::path caminho = CaminhoSerial(Porta); !caminho.empty()) {
        fd_ = abrirSerial(caminho, Velocidade);
    }
    if (fd_ < 0)
        erro_ = NaoConecta;
    return fd_ >= 0;
}

void TQvBalanca::Desativar() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

double TQvBalanca::readWeight(int timeoutMs) {
    if (fd_ < 0)
        return 0;
    const auto limite = Relogio::now() + std::chrono::milliseconds(timeoutMs);
    // An answer left over from an earlier, timed-out ask is not this weight.
    char lixo[256];
    while (::read(fd_, lixo, sizeof lixo) > 0) {
    }
    if (::write(fd_, &ENQ, 1) != 1)
        return 0;
    std::string quadro;
    for (;;) {
        const auto resta = std::chrono::ceil<std::chrono::milliseconds>(limite - Relogio::now()).count();
        if (resta <= 0)
            return 0;
        pollfd p{fd_, POLLIN, 0};
        const int pr = ::poll(&p, 1, static_cast<int>(resta));
        if (pr < 0 && errno == EINTR)
            continue;
        if (pr <= 0)
            return 0;
        char bloco[64];
        const ssize_t n = ::read(fd_, bloco, sizeof bloco);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
            return 0;
        quadro.append(bloco, static_cast<std::size_t>(n));
        if (quadro.find(ETX) != std::string::npos) {
            const int gramas = pesoDoQuadro(quadro.substr(0, quadro.find(ETX) + 1));
            return gramas > 0 ? gramas / 1000.0 : 0;
        }
        if (quadro.size() > 64)
            return 0;
    }
}

} // namespace qv
