#include "records/data/ReferenciasObjetoNF.h"

#include "data/modules/DmFiscais.h"
#include "data/modules/DmPessoas.h"
#include "records/data/TDmRegistroCompleto.h"

#include <stdexcept>

namespace qv {

namespace {

std::string texto(Dataset& t, const char* campo) {
    auto f = t.findField(campo);
    return f ? f->asString() : std::string();
}

std::int64_t inteiro(Dataset& t, const char* campo) {
    auto f = t.findField(campo);
    return f ? f->asInteger() : 0;
}

// The row of `referencia` in the table just read, or none.
bool linha(Dataset& t, std::int64_t referencia) {
    for (t.first(); !t.eof(); t.next())
        if (inteiro(t, "Referencia") == referencia)
            return true;
    return false;
}

void lido(bool ok, const char* oque) {
    if (!ok)
        throw std::runtime_error(std::string("Erro ao ler ") + oque + " da nota fiscal.");
}

std::string filtro(std::int64_t referencia) {
    return "id=" + std::to_string(referencia);
}

} // namespace

void LerReferenciasObjetoNF(DadosObjetoNF& dados) {
    const CabecalhoNotaFiscal& h = dados.cabecalho;
    dados.intermediario.reset();
    dados.referenciada.reset();
    dados.veiculo.reset();
    dados.transportadora.reset();

    if (h.Intermediador_Ref >= 1) {
        TDmIntermediador dm;
        lido(dm.Buscar(filtro(h.Intermediador_Ref)), "o intermediador");
        Dataset& t = dm.memTable(1);
        if (linha(t, h.Intermediador_Ref))
            dados.intermediario = Intermediario{texto(t, "Cnpj"), texto(t, "Identificador")};
    }

    if (h.Devolucao_Ref >= 1) {
        TDmRegistroCompleto dm;
        lido(dm.BuscarNotaFiscalDevolucao(filtro(h.Devolucao_Ref)), "a nota fiscal referenciada");
        Dataset& t = dm.memTable(TDmRegistroCompleto::SlotNotaFiscalDevolucao);
        if (linha(t, h.Devolucao_Ref)) {
            NotaReferenciada r;
            r.Numero = texto(t, "Numero");
            r.Serie = texto(t, "Serie");
            if (auto f = t.findField("DataCadastro"))
                r.DataCadastro = f->asDateTime();
            r.Chave = texto(t, "Chave");
            r.Modelo = texto(t, "Modelo");
            dados.referenciada = r;
        }
    }

    if (h.veiculo_Ref >= 1) {
        TDmTransportadoraVeiculo dm;
        lido(dm.Buscar(filtro(h.veiculo_Ref)), "o veículo");
        Dataset& t = dm.memTable(1);
        if (!linha(t, h.veiculo_Ref))
            return;
        dados.veiculo = VeiculoTransporte{texto(t, "Placa"), texto(t, "Cnpj"), texto(t, "Cpf"), texto(t, "Uf")};
        const std::int64_t transportadora = inteiro(t, "Transportadora_Ref");
        if (transportadora < 1)
            return;
        TDmTransportadora dt;
        lido(dt.Buscar(filtro(transportadora)), "a transportadora do veículo");
        Dataset& c = dt.memTable(1);
        if (!linha(c, transportadora))
            return;
        TransportadoraVeiculo tv;
        tv.inscEstadual = texto(c, "InscricaoEstadual");
        if (tv.inscEstadual.empty())
            tv.inscEstadual = texto(c, "InscEstadual");
        tv.razaoSocial = texto(c, "RazaoSocial");
        tv.logradouro = texto(c, "Logradouro");
        tv.numero = texto(c, "Numero");
        tv.complemento = texto(c, "Complemento");
        tv.bairro = texto(c, "Bairro");
        tv.cidade = texto(c, "Cidade");
        tv.Cod_Munic = texto(c, "Cod_Munic");
        tv.uf = texto(c, "Uf");
        dados.transportadora = tv;
    }
}

} // namespace qv
