// quorvel-balanca: the scale stand-in as a program of its own. The scale
// sits on a pseudo-terminal; a serial-to-network door on 127.0.0.1:PORTA
// carries its bytes both ways, as a serial server in a shop would. Every
// ask is answered with GRAMAS (default 750) until SIGINT or SIGTERM.
//   quorvel-balanca [--porta 9100] [--gramas 750]

#include "tests/standins/balanca/BalancaStandIn.h"
#include "tests/standins/programas/Encerramento.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <string>

namespace {

// Copies what is ready from one side to the other; false when one closed.
bool repassar(int de, int para) {
    char b[256];
    const ssize_t n = ::read(de, b, sizeof b);
    if (n <= 0)
        return false;
    return ::write(para, b, static_cast<std::size_t>(n)) == n;
}

} // namespace

int main(int argc, char** argv) {
    int porta = 9100, gramas = 750;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--porta")
            porta = std::stoi(argv[i + 1]);
        else if (a == "--gramas")
            gramas = std::stoi(argv[i + 1]);
    }
    qv::standin::Encerramento fim;
    qv::test::BalancaStandIn balanca;
    const int escuta = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int sim = 1;
    ::setsockopt(escuta, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
    sockaddr_in end{};
    end.sin_family = AF_INET;
    end.sin_port = htons(static_cast<std::uint16_t>(porta));
    end.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (escuta < 0 || ::bind(escuta, reinterpret_cast<sockaddr*>(&end), sizeof end) != 0 || ::listen(escuta, 4) != 0) {
        std::cerr << "quorvel-balanca: a porta " << porta << " não está livre\n";
        return 1;
    }
    const int serial = ::open(balanca.dispositivo().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (serial < 0) {
        std::cerr << "quorvel-balanca: " << balanca.dispositivo() << " não abre\n";
        return 1;
    }
    termios cru{};
    if (::tcgetattr(serial, &cru) == 0) {
        ::cfmakeraw(&cru);
        ::tcsetattr(serial, TCSANOW, &cru);
    }
    std::cout << "Balança (stand-in): TCP:127.0.0.1:" << porta << ", " << gramas << " g" << std::endl;
    int cliente = -1;
    int respondidas = 0;
    balanca.peso(gramas);
    while (!fim.esperar(1)) {
        // One answer waits for every ask.
        while (respondidas < balanca.perguntas()) {
            ++respondidas;
            balanca.peso(gramas);
        }
        pollfd p[3] = {{escuta, POLLIN, 0}, {serial, POLLIN, 0}, {cliente, POLLIN, 0}};
        if (::poll(p, cliente >= 0 ? 3 : 2, 50) <= 0)
            continue;
        if (p[0].revents & POLLIN) {
            const int novo = ::accept4(escuta, nullptr, nullptr, SOCK_CLOEXEC);
            if (novo >= 0) {
                if (cliente >= 0)
                    ::close(cliente); // the newest station wins
                cliente = novo;
            }
        }
        if (p[1].revents & POLLIN) {
            char b[256];
            const ssize_t n = ::read(serial, b, sizeof b);
            if (n > 0 && cliente >= 0 && ::write(cliente, b, static_cast<std::size_t>(n)) != n) {
                ::close(cliente);
                cliente = -1;
            }
        }
        if (cliente >= 0 && (p[2].revents & (POLLIN | POLLHUP | POLLERR)) && !repassar(cliente, serial)) {
            ::close(cliente);
            cliente = -1;
        }
    }
    if (cliente >= 0)
        ::close(cliente);
    ::close(serial);
    ::close(escuta);
    return 0;
}
