import java.io.*;
import jp.gr.java_conf.dangan.util.lha.*;
public class MakeLh1 {
    public static void main(String[] a) throws Exception {
        LhaOutputStream out = new LhaOutputStream(new FileOutputStream(a[0]));
        for (int i = 1; i < a.length; i++) {
            File f = new File(a[i]);
            LhaHeader h = new LhaHeader(f.getName());
            h.setCompressMethod("-lh1-");
            out.putNextEntry(h);
            FileInputStream in = new FileInputStream(f);
            byte[] buf = new byte[65536];
            int n;
            while ((n = in.read(buf)) > 0) out.write(buf, 0, n);
            in.close();
            out.closeEntry();
        }
        out.close();
    }
}
