#include "printing/boleto/cnab/Cnab.h"

#include "platform/Text.h"
#include "printing/boleto/cnab/Layouts.h"

namespace qv::cnab {

namespace detalhe {

std::string arquivo(const std::vector<Registro>& registros) {
    std::string s;
    for (const Registro& r : registros)
        s += r.texto() + "\r\n";
    return s;
}

int tipoInscricao(std::string_view cnpjCpf, std::string_view oQue) {
    const std::size_t n = text::digitsOnly(cnpjCpf).size();
    if (n == 11)
        return 1;
    if (n == 14)
        return 2;
    throw Recusa(std::string(oQue) + " deve ter 11 (CPF) ou 14 (CNPJ) algarismos.");
}

} // namespace detalhe

namespace {

struct Disponivel {
    const char* banco;
    Layout layout;
};
constexpr Disponivel kDisponiveis[] = {{"237", Layout::Cnab400}, {"033", Layout::Cnab240}};

std::string nomeLayout(Layout l) {
    return l == Layout::Cnab400 ? "CNAB 400" : "CNAB 240";
}

} // namespace

std::string numeroBanco(std::string_view banco) {
    const std::string d = text::digitsOnly(banco);
    if (d.empty() || d.size() != text::trim(banco).size() || d.size() > 3)
        return {};
    return text::padLeft(d, 3, '0');
}

bool layoutDisponivel(std::string_view banco, Layout layout) {
    const std::string n = numeroBanco(banco);
    for (const Disponivel& d : kDisponiveis)
        if (n == d.banco && layout == d.layout)
            return true;
    return false;
}

std::string layoutsDisponiveis() {
    std::string s;
    for (const Disponivel& d : kDisponiveis)
        s += (s.empty() ? "" : ", ") + std::string(d.banco) + " (" + nomeLayout(d.layout) + ")";
    return s;
}

std::string semRemessa(std::string_view bancoInformado, Layout layout) {
    const std::string banco = numeroBanco(bancoInformado);
    if (layoutDisponivel(banco, layout))
        return {};
    return "O banco " + (banco.empty() ? text::trim(bancoInformado) : banco) + " não tem arquivo remessa " +
           nomeLayout(layout) + " neste sistema; há para: " + layoutsDisponiveis() + ".";
}

Result<std::string> gerarRemessa(const Remessa& remessa) {
    const std::string banco = numeroBanco(remessa.beneficiario.banco);
    if (const std::string motivo = semRemessa(banco, remessa.layout); !motivo.empty())
        return Error{1, motivo};
    if (remessa.titulos.empty())
        return Error{1, "A remessa não tem nenhum boleto."};
    try {
        return banco == "237" ? detalhe::remessaBradesco400(remessa) : detalhe::remessaSantander240(remessa);
    } catch (const Recusa& r) {
        return Error{1, r.what()};
    }
}

Result<Retorno> lerRetorno(std::string_view arquivo) {
    std::vector<std::string_view> linhas;
    std::size_t inicio = 0;
    while (inicio < arquivo.size()) {
        std::size_t fim = arquivo.find('\n', inicio);
        if (fim == std::string_view::npos)
            fim = arquivo.size();
        std::string_view l = arquivo.substr(inicio, fim - inicio);
        if (!l.empty() && l.back() == '\r')
            l.remove_suffix(1);
        linhas.push_back(l);
        inicio = fim + 1;
    }
    // Blank lines and an end-of-file mark after the last record are not records.
    while (!linhas.empty() && text::trim(linhas.back()).find_first_not_of('\x1a') == std::string::npos)
        linhas.pop_back();
    if (linhas.empty())
        return Error{1, "O arquivo retorno está vazio."};
    const std::size_t tamanho = linhas[0].size();
    if (tamanho != 240 && tamanho != 400)
        return Error{1, "O arquivo não é um retorno CNAB: a linha 1 tem " + std::to_string(tamanho) +
                            " caracteres, e o layout pede 240 ou 400."};
    for (std::size_t i = 1; i < linhas.size(); ++i)
        if (linhas[i].size() != tamanho)
            return Error{1, "O arquivo retorno está incompleto ou corrompido: a linha " + std::to_string(i + 1) +
                                " tem " + std::to_string(linhas[i].size()) + " caracteres, e o layout pede " +
                                std::to_string(tamanho) + "."};
    const std::string banco(tamanho == 400 ? linhas[0].substr(76, 3) : linhas[0].substr(0, 3));
    const Layout layout = tamanho == 400 ? Layout::Cnab400 : Layout::Cnab240;
    if (!layoutDisponivel(banco, layout))
        return Error{1, "O arquivo retorno é do banco " + text::trim(banco) + " em " + nomeLayout(layout) +
                            ", que não tem leitura neste sistema; há para: " + layoutsDisponiveis() + "."};
    try {
        Retorno r = banco == "237" ? detalhe::retornoBradesco400(linhas) : detalhe::retornoSantander240(linhas);
        for (const Ocorrencia& o : r.ocorrencias)
            if (o.liquidacao && o.data.isZero())
                return Error{1, "Linha " + std::to_string(o.linha) + ": pagamento sem a data da ocorrência."};
        return r;
    } catch (const Recusa& e) {
        return Error{1, e.what()};
    }
}

} // namespace qv::cnab
