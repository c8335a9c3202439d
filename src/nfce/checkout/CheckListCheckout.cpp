#include "nfce/checkout/CheckListCheckout.h"

#include "platform/Clock.h"
#include "platform/Text.h"

#include <cstdio>
#include <exception>

namespace qv {

namespace {

constexpr std::size_t kLargura = 140;

bool comeca(const std::string& texto, std::string_view codigo) { return texto.rfind(codigo, 0) == 0; }

} // namespace

std::vector<std::string> QuebrarMensagemCheckList(std::string_view texto) {
    std::vector<std::string> linhas;
    std::u32string buffer;
    const auto fechar = [&] {
        std::string l = text::fromUtf32(buffer);
        if (!text::trim(l).empty())
            linhas.push_back(std::move(l));
        buffer.clear();
    };
    for (char32_t c : text::toUtf32(texto)) {
        if (c == U'\r' || c == U'\n') {
            fechar();
            continue;
        }
        buffer.push_back(c);
        if (buffer.size() == kLargura)
            fechar();
    }
    fechar();
    return linhas;
}

std::string TempoCheckList(std::int64_t ms) {
    const std::int64_t s = ms < 0 ? 0 : ms / 1000;
    char b[32];
    std::snprintf(b, sizeof b, "%02lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                  static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    return b;
}

DateTime CheckListCheckout::momento() const { return agora ? agora() : currentClock().now(); }

void CheckListCheckout::AdicionarLinhaCheckList(const std::string& titulo, const std::string& texto, bool sucesso) {
    if (aoAdicionarLinha)
        aoAdicionarLinha({titulo, sucesso ? momento().format("hh:nn:ss") + " - " + texto : texto, sucesso});
}

void CheckListCheckout::falha(const std::string& titulo, const std::string& resumo, const std::string& detalhe) {
    AdicionarLinhaCheckList("*" + titulo, resumo, false);
    for (const auto& l : QuebrarMensagemCheckList(detalhe))
        AdicionarLinhaCheckList("*", l, false);
}

bool CheckListCheckout::CheckListInternet(const Verificacoes& v) {
    const std::string titulo = Titulos[Conexao];
    if (v.internet && v.internet()) {
        AdicionarLinhaCheckList(titulo, "Internet conectada.", true);
        return true;
    }
    AdicionarLinhaCheckList("*" + titulo, "Internet não conectada.", false);
    return false;
}

bool CheckListCheckout::CheckListCertificado(const Verificacoes& v) {
    const std::string texto = v.certificado ? v.certificado() : std::string();
    if (texto.find("corretamente") != std::string::npos) {
        AdicionarLinhaCheckList(Titulos[Certificado], texto, true);
        return true;
    }
    falha(Titulos[Certificado], "Erro na validação do certificado.", texto);
    return false;
}

bool CheckListCheckout::CheckListSefaz(const Verificacoes& v) {
    const std::string texto = v.sefaz ? v.sefaz() : std::string();
    if (comeca(texto, "107")) {
        AdicionarLinhaCheckList(Titulos[Sefaz], texto, true);
        return true;
    }
    falha(Titulos[Sefaz], "Não foi possível conectar na SEFAZ", texto);
    return false;
}

bool CheckListCheckout::CheckListCadastro(const Verificacoes& v) {
    const std::string texto = v.cadastro ? v.cadastro() : std::string();
    if (comeca(texto, "111") || comeca(texto, "112")) {
        AdicionarLinhaCheckList(Titulos[Cadastro], texto, true);
        return true;
    }
    falha(Titulos[Cadastro], "Não foi possível conectar na SEFAZ", texto);
    return false;
}

void CheckListCheckout::Executar(const Verificacoes& v) {
    const auto status = [&](const std::string& t) {
        if (aoStatus)
            aoStatus(t);
    };
    status("Iniciando Verificação...");
    struct Etapa {
        Passo passo;
        const char* status;
        bool (CheckListCheckout::*executar)(const Verificacoes&);
    };
    static constexpr Etapa etapas[] = {
        {Conexao, "Verificando Conexão com Internet...", &CheckListCheckout::CheckListInternet},
        {Certificado, "Verificando Instalação do Certificado...", &CheckListCheckout::CheckListCertificado},
        {Sefaz, "Verificando Conexão com a SEFAZ...", &CheckListCheckout::CheckListSefaz},
        {Cadastro, "Verificando Cadastro da Empresa na SEFAZ...", &CheckListCheckout::CheckListCadastro},
    };
    for (const Etapa& e : etapas) {
        status(e.status);
        const DateTime inicio = momento();
        bool ok = false;
        try {
            ok = (this->*e.executar)(v);
        } catch (...) {
            ok = false;
        }
        if (aoConcluirPasso)
            aoConcluirPasso(e.passo, ok,
                            std::string(Titulos[e.passo]) + " - " +
                                TempoCheckList(momento().milliseconds() - inicio.milliseconds()));
    }
    status("Verificação Concluída");
}

} // namespace qv
