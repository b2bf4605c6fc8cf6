// Closes the per-frame entry that KVprefix.h opened around the generated text.
  } catch (const kv_run::failure& f) {
    kelvation_data->result = f.id != 0 ? f.id : -1;
    kv_run::kvReportPlace(kelvation_data, f);
    return;
  } catch (...) {
    kelvation_data->result = -1;
    return;
  }
  kelvation_data->result = 0;
}

}  // namespace kv_run
